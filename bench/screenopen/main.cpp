// The time from IniProc() until the screen has painted (definition read, widgets built, framed,
// shown, events processed) against a hand-written Qt form with the same widgets, geometry, fonts
// and colours in the same kind of MDI main window, the two opened in turn: warm (the median of
// many opens in one process) and cold (the first open of a fresh process, many process pairs).
// Usage: bench_screenopen [--quick]

#include "../common/benchhost.h"
#include "../common/benchtiming.h"
#include "../common/paintwatcher.h"

#include <module/moduleentry.h>
#include <screen/cli_ctb44300.h>
#include <screen/unitstate.h>

#include <demodatabase.h>
#include <kit/databaseurl.h>
#include <kit/dtmdbgeral.h>
#include <vcl/application.h>
#include <vcl/glyph.h>
#include <vcl/vclexception.h>

#include <QApplication>
#include <QBuffer>
#include <QElapsedTimer>
#include <QFile>
#include <QFrame>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QMainWindow>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPointer>
#include <QProcess>
#include <QRadioButton>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QToolButton>

#include <algorithm>
#include <cstdio>

using benchtiming::median;

namespace {

// Returns false if nothing painted within 10 seconds, so a screen that never paints gives a
// message from the caller instead of a hang. processEvents() returns at once when nothing is
// pending, so the loop spins and no sleep is added to the measured time.
bool waitForPaint(PaintWatcher &watcher)
{
    QElapsedTimer guard;
    guard.start();
    while (!watcher.painted && guard.elapsed() < 10000)
        QCoreApplication::processEvents();
    return watcher.painted;
}

// The search button picture of the screen's definition, as a PNG a hand-written form would
// carry among its resources.
QByteArray glyphPng()
{
    // An empty result means the definition could not be opened; main() reports it and still goes
    // on.
    QFile file(QStringLiteral(":/forms/TFRMLANCSEMCODGER.dfm"));
    if (!file.open(QIODevice::ReadOnly))
        return {};
    const QString text = QString::fromLatin1(file.readAll());
    const int start = text.indexOf(QStringLiteral("Glyph.Data"));
    const int open = text.indexOf(QLatin1Char('{'), start);
    const int close = text.indexOf(QLatin1Char('}'), open);
    QString hex = text.mid(open + 1, close - open - 1);
    hex.remove(QRegularExpression(QStringLiteral("\\s")));
    const QImage image = vcl::glyphImage(QByteArray::fromHex(hex.toLatin1()));
    QByteArray png;
    QBuffer buffer(&png);
    buffer.open(QIODevice::WriteOnly);
    // Keeps only the leftmost square of the picture, with the height as its side: a 32 by 16 image
    // gives its left 16 by 16.
    image.copy(0, 0, image.height(), image.height()).save(&buffer, "PNG");
    return png;
}

QFont sansSerif(bool bold)
{
    // The size is set in pixels, not points, so the text keeps its height whatever the platform's
    // DPI, in line with the fixed pixel geometry around it.
    QFont font(QStringLiteral("MS Sans Serif"));
    font.setPixelSize(11);
    font.setBold(bold);
    return font;
}

const QColor infoBk(255, 255, 225);
const QColor btnFace(240, 240, 240);

// W needs a constructor that takes the parent. The parent owns the new widget, so deleting the
// form frees everything placed in it, and the position is relative to that parent.
template<class W>
W *place(QWidget *parent, const char *name, int left, int top, int width, int height)
{
    auto *widget = new W(parent);
    widget->setObjectName(QLatin1String(name));
    widget->setGeometry(left, top, width, height);
    return widget;
}

QLabel *label(QWidget *parent, const char *name, const QString &text, QRect r, bool bold, QColor color = Qt::black)
{
    auto *l = place<QLabel>(parent, name, r.x(), r.y(), r.width(), r.height());
    l->setText(text);
    l->setFont(sansSerif(bold));
    QPalette p = l->palette();
    p.setColor(QPalette::WindowText, color);
    l->setPalette(p);
    return l;
}

// Decoded on the first open and kept for the process, as a form's icons from its resources are.
const QIcon &searchIcon(const QByteArray &png)
{
    // The lambda runs once, on the first call, and the png argument of later calls is ignored;
    // main() passes the same bytes throughout. The first call comes inside openHandWritten(), so a
    // cold hand-written open includes the decoding, while later opens in the same process reuse
    // the icon.
    static const QIcon icon = [&] {
        QPixmap pixmap;
        pixmap.loadFromData(png, "PNG");
        return QIcon(pixmap);
    }();
    return icon;
}

QToolButton *button(QWidget *parent, const char *name, QRect r, const QByteArray &png, bool flat)
{
    auto *b = place<QToolButton>(parent, name, r.x(), r.y(), r.width(), r.height());
    b->setIcon(searchIcon(png));
    b->setIconSize(QSize(16, 16));
    // Keeps the buttons out of the tab chain and stops a click from taking the focus out of a
    // field.
    b->setFocusPolicy(Qt::NoFocus);
    b->setAutoRaise(flat);
    b->setToolTip(QStringLiteral("Pesquisar"));
    return b;
}

QLineEdit *edit(QWidget *parent, const char *name, QRect r, QColor base, bool enabled, const QString &mask = QString())
{
    auto *e = place<QLineEdit>(parent, name, r.x(), r.y(), r.width(), r.height());
    e->setFont(sansSerif(false));
    QPalette p = e->palette();
    // The base colour is set for the disabled group too, because the name fields are created
    // disabled and would otherwise show the style's own disabled colour in place of btnFace.
    for (QPalette::ColorGroup group : {QPalette::Active, QPalette::Inactive, QPalette::Disabled})
        p.setColor(group, QPalette::Base, base);
    e->setPalette(p);
    e->setEnabled(enabled);
    // In a mask such as "99/99/9999;_" the part after the semicolon is the character shown for
    // blanks. Without a mask the field takes free text.
    if (!mask.isEmpty())
        e->setInputMask(mask);
    return e;
}

// The screen as one would write it directly against Qt.
QMdiSubWindow *openHandWritten(QMdiArea *area, const QByteArray &png)
{
    auto *form = new QWidget;
    form->setObjectName(QStringLiteral("frmLancSemCodGer"));
    form->setWindowTitle(QStringLiteral("Lançamento sem Lançamento Centro de Custo"));
    // A plain child widget does not paint its palette's window colour unless this is set, so
    // btnFace below depends on it.
    form->setAutoFillBackground(true);
    QPalette fp = form->palette();
    fp.setColor(QPalette::Window, btnFace);
    form->setPalette(fp);
    form->setFont(sansSerif(false));
    form->resize(400, 207);

    label(form, "lblCodTela", QStringLiteral("CTB44300"), {341, 7, 51, 13}, true)->setAlignment(Qt::AlignRight);
    auto *panel = place<QFrame>(form, "panMenu", 0, 0, 290, 27);
    panel->setAutoFillBackground(true);
    const char *const actions[] = {"sbtPrint", "sbtPreview", "sbtSalvarComo", "sbtReportEdit"};
    // A step of 24 with a width of 23 leaves one pixel between buttons: they start at 2, 26, 50
    // and 74.
    for (int i = 0; i < 4; ++i)
        button(panel, actions[i], {2 + 24 * i, 2, 23, 22}, png, true);
    label(panel, "lblCodRel", QStringLiteral("CTB443"), {245, 7, 39, 13}, true);

    auto *box = place<QGroupBox>(form, "grbDadosRel", 0, 27, 400, 180);
    box->setTitle(QStringLiteral(" Parâmetros do relatório "));
    box->setFont(sansSerif(true));
    label(box, "lblInstrucao", QStringLiteral("Informe os parâmetros e escolha a ação na barra acima."),
          {8, 22, 380, 13}, false, QColor(128, 128, 128));
    label(box, "Label1", QStringLiteral("Empresa"), {8, 52, 57, 13}, true);
    label(box, "Label2", QStringLiteral("Data Inicial"), {8, 129, 70, 13}, true);
    label(box, "Label3", QStringLiteral("Data Final"), {8, 154, 68, 13}, true);
    label(box, "Label4", QStringLiteral("Conta Inicial"), {8, 79, 72, 13}, true);
    label(box, "Label5", QStringLiteral("Conta Final"), {8, 105, 68, 13}, true);
    button(box, "BtnPesquisa1", {112, 50, 21, 21}, png, false);
    button(box, "BtnPesquisa2", {187, 76, 21, 21}, png, false);
    button(box, "BtnPesquisa3", {187, 102, 21, 21}, png, false);
    QLineEdit *company = edit(box, "edtCdEmpresa", {82, 50, 25, 21}, infoBk, true);
    company->setMaxLength(2);
    QLineEdit *companyName = edit(box, "edtNmEmpresa", {138, 50, 246, 21}, btnFace, false);
    QLineEdit *from = edit(box, "depInicial", {82, 127, 100, 21}, infoBk, true, QStringLiteral("99/99/9999;_"));
    QLineEdit *to = edit(box, "depFinal", {82, 152, 100, 21}, infoBk, true, QStringLiteral("99/99/9999;_"));
    QLineEdit *first = edit(box, "medContIni", {82, 76, 100, 21}, infoBk, true, QStringLiteral("9.9.99.999.9999;_"));
    QLineEdit *last = edit(box, "medContFim", {82, 102, 100, 21}, infoBk, true, QStringLiteral("9.9.99.999.9999;_"));
    QLineEdit *firstName = edit(box, "edtContIni", {212, 76, 172, 21}, btnFace, false);
    QLineEdit *lastName = edit(box, "edtContFim", {212, 101, 172, 21}, btnFace, false);
    // Positions add up through the nesting: btnLista at (79, 27) in this group, the group at (212,
    // 122) in the box and the box at (0, 27) in the form put the button at (291, 176) of the form.
    auto *history = place<QGroupBox>(box, "GroupBox1", 212, 122, 173, 52);
    history->setTitle(QStringLiteral("Histórico Padrão"));
    // The two radio buttons exclude each other because they share this parent; moving one to
    // another parent would let both be checked.
    auto *all = place<QRadioButton>(history, "rbtTodos", 5, 13, 70, 17);
    all->setText(QStringLiteral("Todos"));
    all->setChecked(true);
    auto *list = place<QRadioButton>(history, "rbtLista", 6, 30, 72, 17);
    list->setText(QStringLiteral("Lista"));
    // The object name has to match the one openHand() gives its PaintWatcher.
    button(history, "btnLista", {79, 27, 21, 21}, png, false)->setEnabled(false);
    // Each call puts its second widget right after its first, so the chain must be built in this
    // order. It differs from the order of creation, where the date fields come before the account
    // fields.
    QWidget::setTabOrder(company, first);
    QWidget::setTabOrder(first, last);
    QWidget::setTabOrder(last, from);
    QWidget::setTabOrder(from, to);
    QWidget::setTabOrder(to, all);
    QWidget::setTabOrder(all, list);
    QWidget::setTabOrder(list, companyName);
    QWidget::setTabOrder(companyName, firstName);
    QWidget::setTabOrder(firstName, lastName);

    // The form has no layout to supply a size hint. Fixing it at 400 by 207 gives adjustSize()
    // below a size to fit the window frame around.
    form->setFixedSize(form->size());
    QMdiSubWindow *window = area->addSubWindow(form,
                                               Qt::SubWindow | Qt::WindowTitleHint | Qt::WindowSystemMenuHint
                                                   | Qt::WindowMinMaxButtonsHint | Qt::WindowCloseButtonHint);
    // addSubWindow() wraps the form in a window that deletes itself on close. With that turned
    // off, the window lives until openHand() deletes it.
    window->setAttribute(Qt::WA_DeleteOnClose, false);
    window->adjustSize();
    const QSize outer = window->size();
    // Centres the window, but never left of or above the viewport's origin: a 408 wide window in a
    // 1000 wide viewport goes to 296, and in a 300 wide one the -54 becomes 0.
    window->move(qMax(0, (area->viewport()->width() - outer.width()) / 2),
                 qMax(0, (area->viewport()->height() - outer.height()) / 2));
    window->show();
    window->raise();
    area->setActiveSubWindow(window);
    // Comes after the activation, which can move the focus itself.
    company->setFocus();
    return window;
}

// The screen opened by IniProc() until it has painted; closed again.
double openScreen()
{
    // The watcher is installed on the application before the clock starts, so a paint delivered
    // while IniProc() is still running is not missed.
    PaintWatcher watcher(QStringLiteral("btnLista"));
    qApp->installEventFilter(&watcher);
    QElapsedTimer timer;
    timer.start();
    IniProc();
    const bool painted = waitForPaint(watcher);
    // Read before the filter is removed and anything is printed, so that neither counts.
    const double ms = timer.nsecsElapsed() / 1e6;
    qApp->removeEventFilter(&watcher);
    if (!painted)
        std::fprintf(stderr, "screen: no paint\n");
    // A QPointer turns null when its object is destroyed, which lets the check below tell whether
    // the form outlived Close().
    QPointer<TfrmLancSemCodGer> form = frmLancSemCodGer;
    frmLancSemCodGer->Close();
    // Objects released with deleteLater() are destroyed here. main() never enters exec(), and
    // processEvents() alone would leave such deletions pending.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    if (form || boStCriado)
        std::fprintf(stderr, "screen: not released on close\n");
    // Drains what closing left in the queue, so it does not run on the clock of the next open.
    QCoreApplication::processEvents();
    return ms;
}

// The hand-written form opened until it has painted; closed again. The PNG is the form's
// resource: read, not decoded, before the clock starts.
double openHand(QMdiArea *area, const QByteArray &png)
{
    PaintWatcher watcher(QStringLiteral("btnLista"));
    qApp->installEventFilter(&watcher);
    QElapsedTimer timer;
    timer.start();
    QMdiSubWindow *sub = openHandWritten(area, png);
    const bool painted = waitForPaint(watcher);
    const double ms = timer.nsecsElapsed() / 1e6;
    qApp->removeEventFilter(&watcher);
    if (!painted)
        std::fprintf(stderr, "hand-written: no paint\n");
    // Removing the window also takes away its parent, so the area no longer owns it and it must be
    // deleted here. The form goes with it as its child.
    area->removeSubWindow(sub);
    delete sub;
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QCoreApplication::processEvents();
    return ms;
}

// The first open of one side in a fresh process: that process prints its time alone.
double coldOpen(const QString &side, const QString &database)
{
    // Runs this same program with the side's switch and the path of the existing database, which
    // leads main() into its cold branch. A child that fails to start, takes over 60 seconds or
    // exits with an error gives 0, and its error output is passed on.
    QProcess child;
    child.start(QCoreApplication::applicationFilePath(), {side, database});
    if (!child.waitForFinished(60000) || child.exitCode() != 0) {
        std::fprintf(stderr, "%s: %s\n", qPrintable(side), child.readAllStandardError().constData());
        return 0;
    }
    return child.readAllStandardOutput().trimmed().toDouble();
}

} // namespace

int main(int argc, char **argv)
{
    // Must be set before QApplication is constructed, which is when the platform is chosen. A
    // value already in the environment is kept, and child processes inherit either one.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication qapp(argc, argv);
    const QString mode = argc > 1 ? QString::fromLocal8Bit(argv[1]) : QString();
    const bool cold = mode == QLatin1String("--cold-screen") || mode == QLatin1String("--cold-hand");
    const bool quick = mode == QLatin1String("--quick");

    // Declared before the host, so it is destroyed after it. The directory and the database in it
    // must last until the final cold child has finished.
    QTemporaryDir dir;
    QString path;
    if (cold) {
        path = QString::fromLocal8Bit(argv[2]);
    } else {
        // Points configuration at the temporary directory instead of the user's own. The cold
        // children inherit the setting, so only the parent makes it.
        qputenv("XDG_CONFIG_HOME", dir.path().toUtf8() + "/config");
        path = dir.filePath(QStringLiteral("demo.sqlite"));
        if (const vcl::Result<> created = db::createSqliteDemo(path); !created) {
            std::fprintf(stderr, "demo database: %s\n", qPrintable(created.error()));
            return 1;
        }
    }

    BenchHost host;
    QMdiArea *area = host.area;
    if (!host.open(path))
        return 1;
    Initialize();
    const QByteArray png = glyphPng();
    if (png.isEmpty())
        std::fprintf(stderr, "no glyph found in the screen's definition\n");
    // Lets the main window's start-up events run out before the first timed open.
    for (int i = 0; i < 20; ++i)
        QCoreApplication::processEvents();

    // The child ends here after a single open. Both sides go through the same preparation above,
    // glyph included, so the pair differs only in the form opened.
    if (cold) {
        const double ms = mode == QLatin1String("--cold-screen") ? openScreen() : openHand(area, png);
        Finalize();
        std::printf("%.3f\n", ms);
        return 0;
    }

    const int warmUp = 5;
    const int runs = quick ? 30 : 200;
    const benchtiming::Pair warm = benchtiming::alternate(
        warmUp, runs, [] { return openScreen(); }, [&] { return openHand(area, png); });
    Finalize();
    std::printf("warm: %d opens each after %d warm-up\n", runs, warmUp);
    benchtiming::printFigure("screenopen", QStringLiteral("warm_open"), warm, 1.3);

    const int pairs = quick ? 8 : 40;
    // Every sample is a process of its own: the full run makes 41 pairs, or 82 processes, and the
    // quick one 9 pairs, or 18.
    const benchtiming::Pair first = benchtiming::alternate(
        1, pairs, [&] { return coldOpen(QStringLiteral("--cold-screen"), path); },
        [&] { return coldOpen(QStringLiteral("--cold-hand"), path); });
    std::printf("cold: %d fresh process pairs after 1 warm-up pair\n", pairs);
    benchtiming::printFigure("screenopen", QStringLiteral("cold_open"), first, 1.3);
    return 0;
}
