/*
 * Hands out each stored answer once: taking a file name or a text clears it, so the next dialog
 * gets a generated name or no answer.
 */
#include "scriptanswers.h"

#include <QDir>
#include <QTemporaryDir>

namespace host {

QString ScriptAnswers::takeFile(const QString &reportCode)
{
    QString name;
    if (m_file) {
        name = *m_file;
        m_file.reset();
    } else {
        const QString code = reportCode.isEmpty() ? QStringLiteral("relatorio") : reportCode;
        // The count runs per code: two unnamed files for R10 become R10-1.pdf and R10-2.pdf.
        name = QStringLiteral("%1-%2.pdf").arg(code).arg(++m_filesMade[code]);
    }
    if (m_outputDir.isEmpty()) {
        QTemporaryDir made(QDir::tempPath() + QStringLiteral("/contabil-output-XXXXXX"));
        made.setAutoRemove(false);
        m_outputDir = made.isValid() ? made.path() : QDir::tempPath();
    }
    return QDir(m_outputDir).absoluteFilePath(name);
}

std::optional<QString> ScriptAnswers::takeAnswer()
{
    std::optional<QString> answer = m_answer;
    m_answer.reset();
    return answer;
}

} // namespace host
