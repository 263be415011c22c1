/*
 * Declares the field classes whose properties a form definition can set by name and whose readers
 * give the current row's value as a variant, text, number or date. A field keeps no value of its
 * own: each read asks the data set again, using the column that the set assigned. Field and set
 * point at each other, so both have to undo the link when either goes away.
 */
#pragma once

#include "component.h"

#include <QDateTime>
#include <QObject>
#include <QPointer>
#include <QVariant>

class TDataSet;

// A field of a data set: reads its column of the current row.
class TField
    : public QObject
    , public TComponent
{
    Q_OBJECT
    Q_PROPERTY(QString FieldName READ FieldName WRITE SetFieldName)
    Q_PROPERTY(QString DisplayLabel READ DisplayLabel WRITE SetDisplayLabel)
    Q_PROPERTY(bool Visible READ Visible WRITE SetVisible)
    Q_PROPERTY(QString EditMask READ EditMask WRITE SetEditMask)
    Q_PROPERTY(int DisplayWidth MEMBER m_displayWidth)
    Q_PROPERTY(bool Required MEMBER m_required)
    Q_PROPERTY(bool ReadOnly MEMBER m_readOnly)
    Q_PROPERTY(int Index MEMBER m_index)
    Q_PROPERTY(QObject *DataSet READ dataSetObject WRITE setDataSetObject)
public:
    explicit TField(TComponent *owner = nullptr);
    ~TField() override;
    QObject *object() override { return this; }

    QString FieldName() const { return m_fieldName; }
    void SetFieldName(const QString &name) { m_fieldName = name; }
    // Falls back to the field name, so a field without a label of its own still has a heading.
    QString DisplayLabel() const { return m_displayLabel.isEmpty() ? m_fieldName : m_displayLabel; }
    void SetDisplayLabel(const QString &label) { m_displayLabel = label; }
    bool Visible() const { return m_visible; }
    void SetVisible(bool visible) { m_visible = visible; }
    QString EditMask() const { return m_editMask; }
    void SetEditMask(const QString &mask) { m_editMask = mask; }
    virtual int Size() const { return 0; }

    TDataSet *DataSet() const { return m_dataSet; }
    void SetDataSet(TDataSet *dataSet);

    // Throws EDatabaseError when the field has no data set or the set is closed; IsNull() and the
    // As... readers throw with it.
    QVariant Value() const;
    bool IsNull() const { return Value().isNull(); }
    virtual QString AsString() const;
    QDateTime AsDateTime() const { return Value().toDateTime(); }
    // A null or non-numeric value reads as 0, so only IsNull() tells a null from a real zero.
    int AsInteger() const { return Value().toInt(); }

    void SetParentComponent(TComponent *parent) override;

    // Used by the data set when it opens and when it goes away.
    void setColumn(int column) { m_column = column; }
    // Clears the pointer without calling unregisterField(), which SetDataSet(nullptr) would call
    // on the set that is going away.
    void detachDataSet() { m_dataSet = nullptr; }

private:
    QObject *dataSetObject() const;
    // An object that is not a TDataSet casts to null, so assigning one unlinks the field.
    void setDataSetObject(QObject *object);

    QString m_fieldName;
    QString m_displayLabel;
    QString m_editMask;
    bool m_visible = true;
    bool m_required = false;
    bool m_readOnly = false;
    int m_displayWidth = 0;
    int m_index = -1;
    int m_column = -1;
    // Not owned, and a plain pointer that does not clear itself: detachDataSet() has to run before
    // the set dies, or the destructor would use a dead set.
    TDataSet *m_dataSet = nullptr;
};

// A text field; a fixed-width column's trailing blanks are not part of its text.
class TStringField : public TField
{
    Q_OBJECT
    Q_PROPERTY(int Size READ Size WRITE SetSize)
    Q_PROPERTY(bool FixedChar MEMBER m_fixedChar)
public:
    explicit TStringField(TComponent *owner = nullptr);
    int Size() const override { return m_size; }
    void SetSize(int size) { m_size = size; }
    QString AsString() const override;

private:
    int m_size = 20;
    bool m_fixedChar = false;
};
