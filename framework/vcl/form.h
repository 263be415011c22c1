#pragma once

#include "control.h"

#include <QPointer>
#include <QWidget>
#include <functional>

class QMdiSubWindow;
namespace vcl {
class FocusTracker;
}

// A form: a window built from its class's definitions (Q_CLASSINFO("Definition", resource) on
// each level of the class chain, base first), living as an MDI child of the application's main
// window when its style says so.
class TForm
    : public QWidget
    , public TControl
{
    Q_OBJECT
    Q_PROPERTY(QString Caption READ Caption WRITE SetCaption)
    Q_PROPERTY(TFormBorderStyle BorderStyle READ BorderStyle WRITE SetBorderStyle)
    Q_PROPERTY(TFormStyle FormStyle READ FormStyle WRITE SetFormStyle)
    Q_PROPERTY(TPosition Position READ Position WRITE SetPosition)
    Q_PROPERTY(int ClientHeight READ ClientHeight WRITE SetClientHeight)
    Q_PROPERTY(int ClientWidth READ ClientWidth WRITE SetClientWidth)
    Q_PROPERTY(int HelpContext READ HelpContext WRITE SetHelpContext)
    Q_PROPERTY(int PixelsPerInch MEMBER m_pixelsPerInch)
    Q_PROPERTY(int TextHeight MEMBER m_textHeight)
    Q_PROPERTY(bool OldCreateOrder MEMBER m_oldCreateOrder)
    Q_PROPERTY(bool KeyPreview MEMBER m_keyPreview)
    Q_PROPERTY(bool Scaled MEMBER m_scaled)
    Q_CLASSINFO("event:OnCreate", "QObject*")
    Q_CLASSINFO("event:OnActivate", "QObject*")
    Q_CLASSINFO("event:OnShow", "QObject*")
    Q_CLASSINFO("event:OnDestroy", "QObject*")
    Q_CLASSINFO("event:OnClose", "QObject*,TCloseAction&")

public:
    enum TFormBorderStyle { bsNone, bsSingle, bsSizeable, bsDialog, bsToolWindow, bsSizeToolWin };
    Q_ENUM(TFormBorderStyle)
    enum TFormStyle { fsNormal, fsMDIChild, fsMDIForm, fsStayOnTop };
    Q_ENUM(TFormStyle)
    enum TPosition {
        poDesigned,
        poDefault,
        poDefaultPosOnly,
        poDefaultSizeOnly,
        poScreenCenter,
        poDesktopCenter,
        poMainFormCenter,
        poOwnerFormCenter
    };
    Q_ENUM(TPosition)
    enum TWindowState { wsNormal, wsMinimized, wsMaximized };
    Q_ENUM(TWindowState)
    enum TCloseAction { caNone, caHide, caFree, caMinimize };
    Q_ENUM(TCloseAction)

    explicit TForm(TComponent *owner);
    ~TForm() override;

    QWidget *widget() override { return this; }

    // Reads the definitions, binds members and events, runs OnCreate, and shows the form when
    // its definition says Visible. On failure nothing is shown and the caller deletes the form.
    void initializeForm();

    QString Caption() const { return windowTitle(); }
    void SetCaption(const QString &caption);
    TFormBorderStyle BorderStyle() const { return m_borderStyle; }
    void SetBorderStyle(TFormBorderStyle style);
    TFormStyle FormStyle() const { return m_formStyle; }
    void SetFormStyle(TFormStyle style) { m_formStyle = style; }
    TPosition Position() const { return m_position; }
    void SetPosition(TPosition position) { m_position = position; }
    int ClientHeight() const { return height(); }
    void SetClientHeight(int height);
    int ClientWidth() const { return width(); }
    void SetClientWidth(int width);

    TWindowState WindowState() const;
    void SetWindowState(TWindowState state);
    void Show();
    void Close();
    void Refresh();
    bool isFormVisible() const;
    // True from the moment a close has been accepted, and while the window state changes:
    // focus moves Qt makes then run no exit handlers.
    bool isClosing() const { return m_closing || m_changingState; }

    // The control that holds the focus within the form, as the class library counts it.
    TControl *ActiveControl() const;
    // Makes the form the active window (the active MDI child), so SetFocus takes effect.
    void activate();
    QMdiSubWindow *subWindow() const;
    QWidget *frameWidget();

    bool setControlProperty(const QString &name, const DfmValue &value) override;

protected:
    // Members filled from the definition by name: bindMember(edtCdEmpresa, "edtCdEmpresa").
    template<class T>
    void bindMember(T *&member, const char *name)
    {
        m_members.append({QString::fromLatin1(name), [&member](TComponent *c) {
                              member = dynamic_cast<T *>(c);
                              return member != nullptr;
                          }});
    }

    void closeEvent(QCloseEvent *event) override;
    bool event(QEvent *event) override;

private:
    struct Member
    {
        QString name;
        std::function<bool(TComponent *)> assign;
    };

    void readDefinitions();
    void bindMembers();
    void setupTabOrder();
    void ensureFrame();
    void placeFrame();
    void activated();
    void frameDestroyed();

    QList<Member> m_members;
    vcl::FocusTracker *m_focus = nullptr;
    QMetaObject::Connection m_activation; // the area's activation of the frame
    QPointer<QMdiSubWindow> m_subWindow;
    TFormBorderStyle m_borderStyle = bsSizeable;
    TFormStyle m_formStyle = fsNormal;
    TPosition m_position = poDesigned;
    int m_pixelsPerInch = 96;
    int m_textHeight = 13;
    bool m_oldCreateOrder = false;
    bool m_keyPreview = false;
    bool m_scaled = true;
    bool m_visibleRequested = false;
    bool m_placed = false;
    bool m_closing = false;
    bool m_changingState = false;
    QPoint m_designedPosition;
};

// The types handler signatures and callers spell; their values stay in TForm (TForm::caFree),
// where a form's own code reaches them unqualified.
using TCloseAction = TForm::TCloseAction;
using TWindowState = TForm::TWindowState;

#define VCL_MEMBER(name) bindMember(name, #name)
