/*
 * Replaces message boxes with entries in the transcript, so no call waits for a user; replies come
 * from the script's answers.
 */
#include "recordingmessagepresenter.h"

#include "scriptanswers.h"
#include "transcript.h"

namespace host {

RecordingMessagePresenter::RecordingMessagePresenter(Transcript *transcript, ScriptAnswers *answers)
    : m_transcript(transcript)
    , m_answers(answers)
{
}

void RecordingMessagePresenter::showMessage(const QString &text, bool abort)
{
    m_transcript->message(text, abort);
}

void RecordingMessagePresenter::showError(const QString &text)
{
    m_transcript->error(text);
}

bool RecordingMessagePresenter::askText(const QString &, const QString &prompt, QString *value)
{
    m_transcript->message(prompt, false);
    if (m_answers) {
        // With no answer waiting, *value stays as the caller filled it, and the true below
        // confirms that proposed text.
        if (std::optional<QString> answer = m_answers->takeAnswer())
            *value = *answer;
    }
    return true;
}

bool RecordingMessagePresenter::askYesNo(const QString &text)
{
    m_transcript->message(text, false);
    // Without an answers object every question gets no.
    return m_answers && m_answers->takeYes();
}

} // namespace host
