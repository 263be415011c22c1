#pragma once

#include <QHash>
#include <QString>
#include <optional>
#include <utility>

namespace host {

// What a scenario has said for the next file dialog and the next text prompt (its file and
// answer steps), and the output folder its files go to. Each answer is taken by the first dialog
// or prompt after it.
class ScriptAnswers
{
public:
    // The output folder; without one set, the first file makes a folder of its own in the
    // system's temporary folder, kept after the run (the transcript names the files in it).
    QString outputDir() const { return m_outputDir; }
    void setOutputDir(const QString &dir) { m_outputDir = dir; }

    // name: a plain file name (the parser made sure of it).
    void setNextFile(const QString &name) { m_file = name; }
    void setNextAnswer(const QString &text) { m_answer = text; }

    // The file for the next dialog, as an absolute path in the output folder: the last file step's
    // name, else "<report code>-<n>.pdf" (n counts the files of that report from 1).
    QString takeFile(const QString &reportCode);
    // The answer of the last answer step, if one waits.
    std::optional<QString> takeAnswer();
    // The next question is answered yes (a step that asks and means it, as "original" does).
    void setNextYes() { m_yes = true; }
    bool takeYes() { return std::exchange(m_yes, false); }

private:
    QString m_outputDir;
    std::optional<QString> m_file;
    std::optional<QString> m_answer;
    bool m_yes = false;
    QHash<QString, int> m_filesMade;
};

} // namespace host
