#pragma once

#include "pictures.h"

#include <QPointer>
#include <vcl/speedbutton.h>

class TDataSource;

// The kit's search button: lists the rows of its data source (opening it when closed) in a
// list or in the account tree, and after a pick leaves the picked row current and raises
// OnAfterPesq. F2 in its associated control presses it. It never takes the focus. A button
// with an OnClick handler only raises that.
class TBtnPesquisa : public TSpeedButton
{
    Q_OBJECT
    Q_PROPERTY(QObject *Associate READ associateObject WRITE setAssociateObject)
    Q_PROPERTY(QString Title READ Title WRITE SetTitle)
    Q_PROPERTY(QObject *DataSource READ dataSourceObject WRITE setDataSourceObject)
    Q_PROPERTY(KitTypes::TPesqType PesqType READ PesqType WRITE SetPesqType)
    Q_PROPERTY(KitTypes::TPictType PictType READ PictType WRITE SetPictType)
    Q_PROPERTY(QString FieldNivel MEMBER m_fieldNivel)
    Q_PROPERTY(QString FieldCodigo MEMBER m_fieldCodigo)
    Q_PROPERTY(QString FieldNome MEMBER m_fieldNome)
    Q_PROPERTY(QString EmptyError MEMBER m_emptyError)
    Q_CLASSINFO("event:OnBeforePesq", "QObject*,bool&")
    Q_CLASSINFO("event:OnAfterPesq", "QObject*")
public:
    explicit TBtnPesquisa(TComponent *owner);

    QWidget *Associate() const { return m_associate; }
    QString Title() const { return m_title; }
    void SetTitle(const QString &title) { m_title = title; }
    TDataSource *DataSource() const;
    TPesqType PesqType() const { return m_pesqType; }
    void SetPesqType(TPesqType type) { m_pesqType = type; }
    TPictType PictType() const { return m_pictType; }
    void SetPictType(TPictType type) { m_pictType = type; }
    QString FieldNivel() const { return m_fieldNivel; }
    QString FieldCodigo() const { return m_fieldCodigo; }
    QString FieldNome() const { return m_fieldNome; }
    QString EmptyError() const { return m_emptyError; }

    // Runs the search as a press of the button does.
    void Click() override;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void search();
    QObject *associateObject() const { return m_associate.data(); }
    void setAssociateObject(QObject *object);
    QObject *dataSourceObject() const;
    void setDataSourceObject(QObject *object);

    QPointer<QWidget> m_associate;
    QPointer<QObject> m_dataSource;
    QString m_title;
    TPesqType m_pesqType = KitTypes::ptLista;
    TPictType m_pictType = KitTypes::ptNenhum;
    QString m_fieldNivel, m_fieldCodigo, m_fieldNome, m_emptyError;
};
