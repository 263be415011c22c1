#pragma once

#include <vcl/messagepresenter.h>

namespace host {

class ScriptAnswers;
class Transcript;

// Answers every message box at once with its default button and records it.
class RecordingMessagePresenter : public MessagePresenter
{
public:
    // answers: where an answer step waits for the next input box; none keeps every default.
    explicit RecordingMessagePresenter(Transcript *transcript, ScriptAnswers *answers = nullptr);

    void showMessage(const QString &text, bool abort) override;
    void showError(const QString &text) override;
    // The input box is confirmed with the script's answer, else with the text it proposes, as
    // its default button would.
    bool askText(const QString &caption, const QString &prompt, QString *value) override;
    // A question is recorded and answered with its default button, "Não", unless a step
    // said to answer yes.
    bool askYesNo(const QString &text) override;

private:
    Transcript *m_transcript;
    ScriptAnswers *m_answers;
};

} // namespace host
