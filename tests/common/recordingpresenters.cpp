/*
 * Answers message and search requests in tests at once from preset values, without opening a
 * window. Messages, yes/no questions and search requests are kept in lists for the test to
 * inspect. The search side turns its scripted codes into row numbers of the requested table.
 */
#include "recordingpresenters.h"

void RecordingMessagePresenter::showMessage(const QString &text, bool abort)
{
    // Recorded before the hook runs, so onShow can already inspect this message.
    shown.append({text, abort, false});
    if (onShow)
        onShow();
}

void RecordingMessagePresenter::showError(const QString &text)
{
    shown.append({text, false, true});
}

bool RecordingMessagePresenter::askText(const QString &, const QString &, QString *)
{
    // Acts as a cancelled prompt: nothing is recorded and the output text stays untouched.
    return false;
}

bool RecordingMessagePresenter::askYesNo(const QString &text)
{
    questions.append(text);
    return yesAnswer;
}

QStringList RecordingMessagePresenter::texts() const
{
    QStringList list;
    for (const Shown &s : shown)
        list.append(s.text);
    return list;
}

namespace {
// Rows follow the order of codes, not of the table; an unknown code adds nothing and a repeated
// key adds each matching row.
QVector<int> rowsOf(const kit::SearchRequest &request, const QStringList &codes)
{
    QVector<int> rows;
    for (const QString &code : codes) {
        for (int i = 0; i < request.table.rows.size(); ++i) {
            if (kit::cellText(request.table, i, request.table.keyColumn) == code)
                rows.append(i);
        }
    }
    return rows;
}
} // namespace

std::optional<int> ScriptedSearchPresenter::pickOne(const kit::SearchRequest &request)
{
    requests.append(request);
    const QVector<int> rows = rowsOf(request, codes);
    if (rows.isEmpty())
        return std::nullopt;
    return rows.first();
}

std::optional<QVector<int>> ScriptedSearchPresenter::pickMany(const kit::SearchRequest &request)
{
    requests.append(request);
    // No scripted codes means a cancelled search, while codes that match nothing give an empty
    // selection.
    if (codes.isEmpty())
        return std::nullopt;
    QVector<int> rows = rowsOf(request, codes);
    // Back to table order: codes found in rows 2 and 0 return as 0, 2.
    std::sort(rows.begin(), rows.end());
    return rows;
}
