#pragma once

#include <QString>
#include <QStringList>
#include <functional>
#include <kit/searchpresenter.h>

namespace host {

class Transcript;

// Answers the search lists of a scenario: during a pick step, the rows whose key column holds
// each of the step's codes (no codes: cancel). A list that another step opened (F2 in a code
// box) is answered by the pick that follows it, if the script has one for that list; any other
// list is an error, since no one is there to answer it.
class ScriptedSearchPresenter : public kit::SearchPresenter
{
public:
    // A pick step that answers a list opened outside one: the name it gave and its codes.
    struct FollowingPick
    {
        QString name;
        QStringList codes;
    };
    // Takes the step that answers the request, when the next step is one.
    using FollowingPickSource = std::function<std::optional<FollowingPick>(const kit::SearchRequest &)>;

    explicit ScriptedSearchPresenter(Transcript *transcript);

    void setFollowingPickSource(FollowingPickSource source) { m_followingPick = std::move(source); }

    // The answer for the next list the button opens.
    void expectPick(const QString &button, const QStringList &codes);
    // Ends the pick; false (and an error recorded) when no list was opened.
    bool finishPick();

    std::optional<int> pickOne(const kit::SearchRequest &request) override;
    std::optional<QVector<int>> pickMany(const kit::SearchRequest &request) override;

private:
    // The pending answer, taken by the first list; false when there is none.
    bool takePick(const kit::SearchRequest &request, QStringList *codes);
    std::optional<int> findRow(const kit::SearchRequest &request, const QString &code);

    Transcript *m_transcript;
    FollowingPickSource m_followingPick;
    QString m_button;
    QStringList m_codes;
    bool m_pending = false;
    bool m_opened = false;
};

} // namespace host
