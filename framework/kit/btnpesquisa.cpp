/*
 * Lets the user pick a row of a data set and makes the picked row current. A click, or F2 in the
 * associated control, ends in Click(), which either raises OnClick or runs search(). The search
 * asks OnBeforePesq for leave, opens the data set if needed, shows the presenter and raises
 * OnAfterPesq only after a valid pick.
 */
#include "btnpesquisa.h"

#include "kitroutines.h"
#include "searchdata.h"
#include "searchpresenter.h"

#include <QKeyEvent>
#include <vcl/classregistry.h>
#include <vcl/dataset.h>
#include <vcl/datasource.h>
#include <vcl/dispatcher.h>
#include <vcl/vclexception.h>

VCL_REGISTER_CLASS(TBtnPesquisa)

TBtnPesquisa::TBtnPesquisa(TComponent *owner)
    : TSpeedButton(owner)
{
    setToolTip(QStringLiteral("Pesquisar"));
}

TDataSource *TBtnPesquisa::DataSource() const
{
    return qobject_cast<TDataSource *>(m_dataSource.data());
}

QObject *TBtnPesquisa::dataSourceObject() const
{
    return m_dataSource.data();
}

void TBtnPesquisa::setDataSourceObject(QObject *object)
{
    // An object that is not a TDataSource becomes null here, and search() then throws for want of
    // a data source.
    m_dataSource = qobject_cast<TDataSource *>(object);
}

void TBtnPesquisa::setAssociateObject(QObject *object)
{
    if (m_associate)
        m_associate->removeEventFilter(this);
    m_associate = qobject_cast<QWidget *>(object);
    if (m_associate)
        m_associate->installEventFilter(this);
}

bool TBtnPesquisa::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == m_associate && event->type() == QEvent::KeyPress) {
        const auto *key = static_cast<QKeyEvent *>(event);
        if (key->key() == Qt::Key_F2 && key->modifiers() == Qt::NoModifier) {
            // F2 is consumed even when the button is disabled or hidden, so the control itself
            // does not react to it.
            if (isEnabled() && isVisible())
                vcl::dispatch([this] { Click(); });
            return true;
        }
    }
    return TSpeedButton::eventFilter(watched, event);
}

void TBtnPesquisa::Click()
{
    if (isEventAssigned(QStringLiteral("OnClick"))) {
        TSpeedButton::Click();
        return;
    }
    search();
}

void TBtnPesquisa::search()
{
    // Starts true so that the search goes on when no handler changes it.
    bool proceed = true;
    callFlagEvent(QStringLiteral("OnBeforePesq"), this, proceed);
    if (!proceed)
        return;
    TDataSource *source = DataSource();
    TDataSet *dataSet = source ? source->DataSet() : nullptr;
    if (!dataSet)
        throw Exception(QStringLiteral("%1: a pesquisa não tem origem de dados.").arg(Name()));
    if (!dataSet->Active())
        dataSet->Open();
    if (dataSet->IsEmpty()) {
        MensErro(m_emptyError.isEmpty() ? QStringLiteral("Não há registros para pesquisar.") : m_emptyError, true);
        return;
    }
    kit::SearchRequest request;
    request.kind = m_pesqType == KitTypes::ptArvore ? kit::SearchKind::Tree : kit::SearchKind::List;
    request.title = m_title;
    request.source = Name();
    request.table = kit::searchTableOf(dataSet, m_fieldCodigo, m_fieldNome);
    const std::optional<int> picked = kit::searchPresenter()->pickOne(request);
    // A cancelled or out-of-range pick leaves the current row alone and raises no OnAfterPesq.
    if (!picked || *picked < 0 || *picked >= dataSet->RecordCount())
        return;
    // Picks count from 0 and record numbers from 1: pick 0 is record 1.
    dataSet->SetRecNo(*picked + 1);
    callNotifyEvent(QStringLiteral("OnAfterPesq"), this);
}
