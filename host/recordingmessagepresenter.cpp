/*
 * Writes the framework's messages and questions to a transcript instead of opening dialogs, and
 * answers the questions at once.
 */
#include "recordingmessagepresenter.h"

#include "transcript.h"

namespace host {

RecordingMessagePresenter::RecordingMessagePresenter(Transcript *transcript)
    : m_transcript(transcript)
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

// Reports acceptance without touching *value, so the caller's initial text stands as the answer.
bool RecordingMessagePresenter::askText(const QString &caption, const QString &prompt, QString *value)
{
    m_transcript->message(prompt, false);
    return true;
}

// The answer is no, whatever the question.
bool RecordingMessagePresenter::askYesNo(const QString &text)
{
    m_transcript->message(text, false);
    return false;
}

} // namespace host
