#pragma once

#include "enumnames.h"

#include <kit/searchpresenter.h>
#include <vcl/messagepresenter.h>

#include <QStringList>
#include <functional>

namespace kit {
// Failed comparisons print the kind of search by name.
inline char *toString(SearchKind kind)
{
    return enumName(kind, {"List", "Tree", "MultiPick"});
}
} // namespace kit

// Records every message instead of showing a box, and answers at once.
class RecordingMessagePresenter : public MessagePresenter
{
public:
    struct Shown
    {
        QString text;
        bool abort = false;
        bool error = false;
    };
    QList<Shown> shown;
    std::function<void()> onShow; // runs while the "box" is up (focus checks, nested steps)

    void showMessage(const QString &text, bool abort) override;
    void showError(const QString &text) override;
    bool askText(const QString &caption, const QString &prompt, QString *value) override;
    // Records the question and gives yesAnswer.
    bool askYesNo(const QString &text) override;

    QStringList questions;
    bool yesAnswer = false;

    QStringList texts() const;
    void clear() { shown.clear(); }
};

// Answers searches from a script: the rows whose key equals the given codes, or a cancel.
class ScriptedSearchPresenter : public kit::SearchPresenter
{
public:
    QStringList codes; // empty: cancel
    QList<kit::SearchRequest> requests;

    std::optional<int> pickOne(const kit::SearchRequest &request) override;
    std::optional<QVector<int>> pickMany(const kit::SearchRequest &request) override;
};
