/*
 * Turns the codes of a scripted pick into the row numbers a search dialog would return. expectPick
 * arms one answer, the first pickOne or pickMany after it takes that answer, and finishPick
 * disarms it and tells whether a list came. With nothing armed, m_followingPick may supply the
 * answer instead.
 */
#include "scriptedsearchpresenter.h"

#include "transcript.h"

#include <algorithm>

namespace host {

ScriptedSearchPresenter::ScriptedSearchPresenter(Transcript *transcript)
    : m_transcript(transcript)
{
}

void ScriptedSearchPresenter::expectPick(const QString &button, const QStringList &codes)
{
    m_button = button;
    m_codes = codes;
    m_pending = true;
    m_opened = false;
}

bool ScriptedSearchPresenter::finishPick()
{
    const bool opened = m_opened;
    m_pending = false;
    m_opened = false;
    // An error already in the transcript suppresses this one, so an earlier failure is not
    // followed by a second message.
    if (!opened && !m_transcript->hasError())
        m_transcript->error(QStringLiteral("pick %1: no list opened").arg(m_button));
    return opened;
}

bool ScriptedSearchPresenter::takePick(const kit::SearchRequest &request, QStringList *codes)
{
    // One answer serves one list: a second list during the same pick finds m_opened set, fails
    // both branches and is recorded as an error.
    if (m_pending && !m_opened) {
        m_opened = true;
        *codes = m_codes;
        return true;
    }
    if (!m_pending && m_followingPick) {
        if (std::optional<FollowingPick> pick = m_followingPick(request)) {
            // findRow and pickOne name m_button in their errors, so it must follow the pick now
            // being answered.
            m_button = pick->name;
            *codes = pick->codes;
            return true;
        }
    }
    const QString title = request.title.isEmpty() ? request.source : request.title;
    m_transcript->error(QStringLiteral("a search list opened outside a pick step: %1").arg(title));
    return false;
}

std::optional<int> ScriptedSearchPresenter::findRow(const kit::SearchRequest &request, const QString &code)
{
    const kit::SearchTable &table = request.table;
    for (int row = 0; row < table.rows.size(); ++row) {
        // Only the cell is trimmed, so code must come without surrounding blanks; of several
        // matching rows the first wins.
        if (kit::cellText(table, row, table.keyColumn).trimmed() == code)
            return row;
    }
    m_transcript->error(QStringLiteral("pick %1: no row with code %2 in the list").arg(m_button, code));
    return std::nullopt;
}

std::optional<int> ScriptedSearchPresenter::pickOne(const kit::SearchRequest &request)
{
    QStringList codes;
    if (!takePick(request, &codes) || codes.isEmpty())
        return std::nullopt;
    if (codes.size() > 1) {
        m_transcript->error(
            QStringLiteral("pick %1: the list takes one code, not %2").arg(m_button, codes.join(QLatin1Char(','))));
        return std::nullopt;
    }
    return findRow(request, codes.constFirst());
}

std::optional<QVector<int>> ScriptedSearchPresenter::pickMany(const kit::SearchRequest &request)
{
    QStringList codes;
    if (!takePick(request, &codes) || codes.isEmpty())
        return std::nullopt;
    QVector<int> rows;
    for (const QString &code : std::as_const(codes)) {
        const std::optional<int> row = findRow(request, code);
        if (!row)
            return std::nullopt;
        if (!rows.contains(*row))
            rows.append(*row);
    }
    // Rows come back in table order, not script order: codes 7,3,7 found at rows 4 and 1 give {1,
    // 4}.
    std::sort(rows.begin(), rows.end());
    return rows;
}

} // namespace host
