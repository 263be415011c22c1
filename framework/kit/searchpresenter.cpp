/*
 * Turns a search request into a modal dialog and its outcome into an optional result. One
 * presenter serves the whole program: callers get it from searchPresenter(), and
 * setSearchPresenter() swaps it. The default one builds a dialog per request and destroys it on
 * return.
 */
#include "searchpresenter.h"

#include "multipickdialog.h"
#include "searchlistdialog.h"
#include "searchtreedialog.h"

#include <vcl/modalguard.h>

namespace kit {

namespace {
std::unique_ptr<SearchPresenter> &current()
{
    // Built on first use, so it does not depend on the initialisation order of other statics.
    static std::unique_ptr<SearchPresenter> presenter = std::make_unique<DialogSearchPresenter>();
    return presenter;
}
} // namespace

SearchPresenter *searchPresenter()
{
    return current().get();
}

void setSearchPresenter(std::unique_ptr<SearchPresenter> presenter)
{
    // The assignment destroys the previous presenter, so a pointer taken from searchPresenter()
    // earlier must not be used afterwards. The fallback keeps the stored pointer from being null.
    current() = presenter ? std::move(presenter) : std::make_unique<DialogSearchPresenter>();
}

std::optional<int> DialogSearchPresenter::pickOne(const SearchRequest &request)
{
    vcl::ModalGuard guard;
    if (request.kind == SearchKind::Tree) {
        SearchTreeDialog dialog(request.title, request.table, guard.parentWindow());
        if (dialog.exec() != QDialog::Accepted || dialog.pickedRow() < 0)
            return std::nullopt;
        return dialog.pickedRow();
    }
    // Every kind other than Tree gets the flat list here.
    SearchListDialog dialog(request.title, request.table, guard.parentWindow());
    if (dialog.exec() != QDialog::Accepted || dialog.pickedRow() < 0)
        return std::nullopt;
    return dialog.pickedRow();
}

std::optional<QVector<int>> DialogSearchPresenter::pickMany(const SearchRequest &request)
{
    vcl::ModalGuard guard;
    MultiPickDialog dialog(request.title, request.table, guard.parentWindow());
    dialog.setCheckedRows(request.checkedRows);
    if (dialog.exec() != QDialog::Accepted)
        return std::nullopt;
    return dialog.checkedRows();
}

} // namespace kit
