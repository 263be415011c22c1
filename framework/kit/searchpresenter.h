#pragma once

#include "searchtable.h"

#include <QVector>
#include <memory>
#include <optional>

namespace kit {

// How a search shows its rows: a flat list, the account tree, or a list to pick several from.
enum class SearchKind { List, Tree, MultiPick };

struct SearchRequest
{
    SearchKind kind = SearchKind::List;
    QString title;
    QString source; // name of the component that asked (the search button), for scripts and logs
    SearchTable table;
    QVector<int> checkedRows; // rows a multi-pick starts with checked (the current pick)
};

// Where a search reaches a person. The default runs the real dialogs; the scenario runner and
// tests install one that answers from a script.
class SearchPresenter
{
public:
    virtual ~SearchPresenter() = default;
    // The picked row, or nullopt when the user cancelled.
    virtual std::optional<int> pickOne(const SearchRequest &request) = 0;
    // The picked rows in table order, or nullopt when the user cancelled.
    virtual std::optional<QVector<int>> pickMany(const SearchRequest &request) = 0;
};

class DialogSearchPresenter : public SearchPresenter
{
public:
    std::optional<int> pickOne(const SearchRequest &request) override;
    std::optional<QVector<int>> pickMany(const SearchRequest &request) override;
};

SearchPresenter *searchPresenter();
// Installs a presenter (kept until replaced); nullptr restores the real dialogs.
void setSearchPresenter(std::unique_ptr<SearchPresenter> presenter);

} // namespace kit
