// bench_cairofloor DATABASE SQLFILE FROM TO OUT.pdf FONTDIR: the pages of the report CTB443
// drawn with cairo from the report's own query, as a plain program that knows its one layout
// would draw them: the rows read with raw SQLite, the texts formatted by hand, the same bands at
// the same places in millimetres, the same page breaks (a group header goes with its first row,
// a group's last row with its total, the grand total with the last group, a group that goes on
// shows its header again), the same Liberation 2 files. What writing these pages as a PDF costs
// a program that does nothing else: the floor the report's own PDF is measured against.
//
// Prints "ms rows pages" on stdout, the time taken from opening the database to the finished
// file. No Qt here, so that nothing of ours is in the floor.
#include <cairo-ft.h>
#include <cairo-pdf.h>
#include <cairo.h>
#include <ft2build.h>
#include FT_FREETYPE_H
#include <sqlite3.h>

#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

namespace {

// All lengths are millimetres on a landscape A4 sheet. The body runs from 10 to 200 down the page,
// so the page header leaves 159 for the other bands. A page that opens with a repeated group
// header starts its rows at 48 and holds at most 30 of them, the last ending at 198.
constexpr double kPageWidth = 297, kPageHeight = 210, kMargin = 10;
constexpr double kBodyWidth = kPageWidth - 2 * kMargin;
constexpr double kBodyBottom = kPageHeight - kMargin;
// paginate moves down by these heights, while drawPage places texts at fixed offsets inside each
// band, so a changed height needs its offsets checked too.
constexpr double kPageHeaderHeight = 31, kGroupHeaderHeight = 7, kDetailHeight = 5, kFooterHeight = 8,
                 kSummaryHeight = 9;
// Multiply points by this to get millimetres and divide millimetres by it to get points: 8 points
// are about 2.82 mm, and 297 mm are about 841.9 points.
constexpr double kPointInMm = 25.4 / 72.0;

struct Row
{
    std::string date, number, account, accountName, history, historyName, complement;
    double debit = 0, credit = 0;
};

// A run of consecutive rows with the same account. It holds indexes into Report::rows, not
// pointers, so it stays valid while that vector grows.
struct Group
{
    size_t first = 0, last = 0; // rows [first, last)
    double debit = 0, credit = 0;
};

// One band as placed: which, for what, where.
enum class Band { PageHeader, GroupHeader, Continued, Detail, Footer, Summary };
// The index of a Continued band is its group too. The page header and the summary carry 0, which
// drawPage does not read.
struct Placed
{
    Band band;
    size_t index; // the row (detail) or the group (header, footer)
    double top;
};

enum Align { Left, Right, Center };

// Plain handles without a destructor: main creates them and destroys them after the last page is
// drawn.
struct Fonts
{
    cairo_scaled_font_t *regular = nullptr, *bold = nullptr, *italic = nullptr, *bold9 = nullptr, *bold12 = nullptr;
};

// Rounds to whole cents first, so the integer part and the decimals come from one number:
// 1234567.891 becomes 123456789 cents and then "1.234.567,89". A value such as -0.004 rounds to
// zero and loses its sign.
std::string money(double value)
{
    long long cents = std::llround(value * 100);
    const bool negative = cents < 0;
    if (negative)
        cents = -cents;
    const std::string whole = std::to_string(cents / 100);
    std::string out = negative ? "-" : "";
    for (size_t i = 0; i < whole.size(); ++i) {
        // A dot goes before a digit when the digits still to come, this one included, are a
        // multiple of three. The test on i keeps "123" from starting with a dot.
        if (i > 0 && (whole.size() - i) % 3 == 0)
            out += '.';
        out += whole[i];
    }
    // Room for the comma, two digits and the terminator, which is enough because cents is no
    // longer negative here.
    char tail[4];
    std::snprintf(tail, sizeof tail, ",%02lld", cents % 100);
    return out + tail;
}

// Expects n not to be negative, as a minus sign would be counted as a digit; the callers pass
// sizes.
std::string count(long long n)
{
    const std::string digits = std::to_string(n);
    std::string out;
    for (size_t i = 0; i < digits.size(); ++i) {
        if (i > 0 && (digits.size() - i) % 3 == 0)
            out += '.';
        out += digits[i];
    }
    return out;
}

// yyyy-mm-dd... -> dd/mm/yyyy
std::string dmy(const std::string &iso)
{
    // Too short to hold a full date, so it is shown as it came, which also covers an empty column.
    if (iso.size() < 10)
        return iso;
    return iso.substr(8, 2) + "/" + iso.substr(5, 2) + "/" + iso.substr(0, 4);
}

// Copies the column, because SQLite's pointer is good only until the statement moves on. SQL NULL
// becomes an empty string, which Drawer::text leaves blank.
std::string text(sqlite3_stmt *stmt, int column)
{
    const unsigned char *t = sqlite3_column_text(stmt, column);
    return t ? reinterpret_cast<const char *>(t) : std::string();
}

// The size goes into the font matrix in millimetres and the other matrix is the identity, so
// advances, ascents and descents come back in millimetres. The caller owns the returned font.
cairo_scaled_font_t *scaledFont(cairo_font_face_t *face, double points)
{
    cairo_matrix_t size, identity;
    cairo_matrix_init_scale(&size, points * kPointInMm, points * kPointInMm); // user space is in mm
    cairo_matrix_init_identity(&identity);
    cairo_font_options_t *options = cairo_font_options_create();
    cairo_font_options_set_hint_style(options, CAIRO_HINT_STYLE_NONE);
    // Hinted metrics are rounded to whole device units, which under the identity matrix would be
    // whole millimetres and would ruin the widths measured in Drawer::text.
    cairo_font_options_set_hint_metrics(options, CAIRO_HINT_METRICS_OFF);
    cairo_scaled_font_t *font = cairo_scaled_font_create(face, &size, &identity, options);
    cairo_font_options_destroy(options);
    return font;
}

// Borrows the cairo context and the fonts, so both must outlive it. It expects the context to be
// scaled to millimetres, with the line width set and black as the current colour.
class Drawer
{
public:
    Drawer(cairo_t *cr, const Fonts &fonts)
        : m_cr(cr)
        , m_fonts(fonts)
    {
    }

    // The text in the box (millimetres from the page's top left), centred vertically; cut with
    // an ellipsis when it does not fit. The text becomes glyphs once, measured and drawn as such.
    void text(cairo_scaled_font_t *font, const std::string &utf8, double left, double top, double width, double height,
              Align align)
    {
        if (utf8.empty())
            return;
        int count = 0;
        cairo_glyph_t *glyphs = toGlyphs(font, utf8, &count);
        double advance = advanceOf(font, glyphs, count);
        if (advance > width) {
            // Drops one character at a time, a character being one lead byte and its
            // continuation bytes, until the text and the ellipsis fit.
            std::string base = utf8;
            // Each round converts the shortened text again with the ellipsis attached, so what is
            // measured is exactly what is drawn. It ends once nothing is left to drop, so a box
            // narrower than the ellipsis still gets the ellipsis.
            do {
                // Continuation bytes have the form 10xxxxxx. For a final "ç", bytes C3 A7, this
                // loop removes A7 and the next step removes C3, so no half character remains.
                while (!base.empty() && (static_cast<unsigned char>(base.back()) & 0xC0) == 0x80)
                    base.pop_back();
                if (!base.empty())
                    base.pop_back();
                // toGlyphs returns a new array every time, so the previous one has to be freed
                // before its pointer is overwritten.
                cairo_glyph_free(glyphs);
                glyphs = toGlyphs(font, base + "\xE2\x80\xA6", &count);
                advance = advanceOf(font, glyphs, count);
            } while (advance > width && !base.empty());
        }
        cairo_font_extents_t metrics;
        cairo_scaled_font_extents(font, &metrics);
        // Uses the advance of the final glyphs, ellipsis included, so a shortened text still ends
        // at the right edge when aligned right.
        const double x = align == Right ? left + width - advance
            : align == Center           ? left + (width - advance) / 2
                                        : left;
        // y grows downwards and glyphs sit on the baseline. In a 5 mm box, an ascent of 2.5 and a
        // descent of 0.5 leave 1 mm above, so the baseline is 3.5 mm below the top.
        const double baseline = top + (height - (metrics.ascent + metrics.descent)) / 2 + metrics.ascent;
        // The glyphs were laid out from the origin, which is why measuring could come before the
        // position was known; now they move to their place.
        for (int i = 0; i < count; ++i) {
            glyphs[i].x += x;
            glyphs[i].y += baseline;
        }
        cairo_set_scaled_font(m_cr, font);
        cairo_show_glyphs(m_cr, glyphs, count);
        cairo_glyph_free(glyphs);
    }

    static cairo_glyph_t *toGlyphs(cairo_scaled_font_t *font, const std::string &utf8, int *count)
    {
        // A null pointer makes cairo allocate the array, which the caller must release with
        // cairo_glyph_free.
        cairo_glyph_t *glyphs = nullptr;
        *count = 0;
        cairo_scaled_font_text_to_glyphs(font, 0, 0, utf8.c_str(), int(utf8.size()), &glyphs, count, nullptr, nullptr,
                                         nullptr);
        return glyphs;
    }

    static double advanceOf(cairo_scaled_font_t *font, const cairo_glyph_t *glyphs, int count)
    {
        cairo_text_extents_t extents;
        cairo_scaled_font_glyph_extents(font, glyphs, count, &extents);
        // The advance is how far the pen travels, not the width of the ink, so spaces at the ends
        // count as well.
        return extents.x_advance;
    }

    // The stroke is centred on y. With the 0.2 mm width set in main, callers keep y 0.1 inside a
    // band so that the line does not spill over the band's edge.
    void line(double y)
    {
        cairo_move_to(m_cr, kMargin, y);
        cairo_line_to(m_cr, kMargin + kBodyWidth, y);
        cairo_stroke(m_cr);
    }

    // Must come before the band's texts, which it would otherwise cover. It sets black again
    // because texts and lines use whatever colour is current.
    void shade(double top, double height)
    {
        cairo_set_source_rgb(m_cr, 235 / 255.0, 235 / 255.0, 235 / 255.0);
        cairo_rectangle(m_cr, kMargin, top, kBodyWidth, height);
        cairo_fill(m_cr);
        cairo_set_source_rgb(m_cr, 0, 0, 0);
    }

    cairo_t *m_cr;
    const Fonts &m_fonts;
};

struct Report
{
    std::vector<Row> rows;
    std::vector<Group> groups;
    std::string company, period, emitted;
    double debit = 0, credit = 0;
};

// The bands of every page, placed as the report places them.
std::vector<std::vector<Placed>> paginate(const Report &report)
{
    // The two lambdas below share these variables: y is where the next band goes, and placedOnPage
    // tells whether the page holds more than its opening headers.
    std::vector<std::vector<Placed>> pages;
    double y = 0;
    bool placedOnPage = false;
    const auto open = [&](bool groupGoesOn, size_t group) {
        pages.emplace_back();
        y = kMargin;
        pages.back().push_back({Band::PageHeader, 0, y});
        y += kPageHeaderHeight;
        if (groupGoesOn) {
            pages.back().push_back({Band::Continued, group, y});
            y += kGroupHeaderHeight;
        }
        // The opening headers do not count as content, so the band that caused the break is placed
        // without another check and cannot leave a page with headers alone.
        placedOnPage = false;
    };
    // height is what the band takes up; keep is the room that must be free for it and for whatever
    // may not be parted from it. groupGoesOn and group matter only if a page has to be opened.
    const auto place = [&](Band band, size_t index, double height, double keep, bool groupGoesOn, size_t group) {
        // An ordinary row at 193 needs 5 and stays, ending at 198; a group's last row there needs
        // 5 + 8 = 13, reaches 206 and moves to a new page with its total. The small tolerance
        // keeps a band that ends exactly at the bottom from being moved by rounding.
        if (pages.empty() || (placedOnPage && y + keep > kBodyBottom + 1e-6))
            open(groupGoesOn, group);
        pages.back().push_back({band, index, y});
        y += height;
        placedOnPage = true;
    };
    for (size_t g = 0; g < report.groups.size(); ++g) {
        const Group &group = report.groups[g];
        const bool lastGroup = g + 1 == report.groups.size();
        // What has to follow a group's last row on the same page: 8 for the footer, or 17 when the
        // summary comes after it.
        const double closing = kFooterHeight + (lastGroup ? kSummaryHeight : 0);
        // In a group of one row the first row is also the last, so the header must reserve the
        // closing bands too, 20 or 29 in all. Otherwise the header could fit while its row moved
        // on to the next page.
        const bool single = group.last - group.first == 1;
        place(Band::GroupHeader, g, kGroupHeaderHeight, kGroupHeaderHeight + kDetailHeight + (single ? closing : 0),
              false, g);
        for (size_t r = group.first; r < group.last; ++r) {
            const bool lastRow = r + 1 == group.last;
            // A break here happens inside the group, so the new page repeats the group header. It
            // cannot fall before the first row, whose room the header has already reserved.
            place(Band::Detail, r, kDetailHeight, kDetailHeight + (lastRow ? closing : 0), true, g);
        }
        // The last row reserved this space, so the footer follows it without a break.
        place(Band::Footer, g, kFooterHeight, closing, true, g);
    }
    // After the last footer the room is already reserved. With no groups at all, this call opens
    // the only page, so an empty report still shows its header and zero totals.
    place(Band::Summary, 0, kSummaryHeight, kSummaryHeight, false, 0);
    return pages;
}

// Every box is given relative to the band's top and the left margin. number counts from 1, and
// pages is the total, known because pagination is finished before any drawing.
void drawPage(Drawer &d, const Report &report, const std::vector<Placed> &page, size_t number, size_t pages)
{
    const Fonts &f = d.m_fonts;
    constexpr double L = kMargin;
    for (const Placed &p : page) {
        const double t = p.top;
        switch (p.band) {
        case Band::PageHeader:
            // The company, account and history texts in this header are fixed and go with the
            // values bound in readRows; a change there does not reach them.
            d.text(f.bold9, "Empresa 01 -", L + 0, t + 0, 21, 5, Left);
            d.text(f.bold9, report.company, L + 21, t + 0, 150, 5, Left);
            d.text(f.regular, report.emitted, L + 197, t + 0, 80, 5, Right);
            d.text(f.bold12, "Lançamento sem Lançamento Centro de Custo", L + 0, t + 6, 277, 7, Center);
            d.text(f.regular, report.period, L + 0, t + 14, 90, 5, Left);
            d.text(f.regular, "Contas: 0 a ", L + 90, t + 14, 100, 5, Left);
            d.text(f.regular, "Página " + std::to_string(number) + " de " + std::to_string(pages), L + 197, t + 14, 80,
                   5, Right);
            d.text(f.regular, "Históricos: Todos", L + 0, t + 19, 277, 5, Left);
            // The headings share their edges with the detail columns below: the number column ends
            // at 20 + 18 = 38 in both, and the credit column at 247 + 30 = 277, the full body
            // width.
            d.text(f.bold, "Data", L + 0, t + 25, 20, 5, Left);
            d.text(f.bold, "Lançamento", L + 20, t + 25, 18, 5, Right);
            d.text(f.bold, "Conta", L + 41, t + 25, 26, 5, Left);
            d.text(f.bold, "Histórico", L + 67, t + 25, 70, 5, Left);
            d.text(f.bold, "Complemento", L + 137, t + 25, 80, 5, Left);
            d.text(f.bold, "Débito", L + 217, t + 25, 30, 5, Right);
            d.text(f.bold, "Crédito", L + 247, t + 25, 30, 5, Right);
            d.line(t + kPageHeaderHeight - 0.1);
            break;
        case Band::GroupHeader:
        case Band::Continued: {
            // A group stores only its range and totals, so its account and name are read from its
            // first row; readRows never makes a group without one.
            const Row &row = report.rows[report.groups[p.index].first];
            d.shade(t, kGroupHeaderHeight);
            d.text(f.bold, "Conta:", L + 0, t + 1, 12, 5, Left);
            d.text(f.bold, row.account, L + 12, t + 1, 28, 5, Left);
            d.text(f.bold, row.accountName, L + 40, t + 1, 207, 5, Left);
            // The mark takes the last 30 mm, which the name's box leaves free by ending at 40 +
            // 207 = 247.
            if (p.band == Band::Continued)
                d.text(f.italic, "(continuação)", L + 247, t + 1, 30, 5, Right);
            break;
        }
        case Band::Detail: {
            const Row &row = report.rows[p.index];
            d.text(f.regular, dmy(row.date), L + 0, t + 0.5, 20, 4, Left);
            d.text(f.regular, row.number, L + 20, t + 0.5, 18, 4, Right);
            d.text(f.regular, row.account, L + 41, t + 0.5, 26, 4, Left);
            d.text(f.regular, row.history, L + 67, t + 0.5, 9, 4, Left);
            d.text(f.regular, row.historyName, L + 76, t + 0.5, 60, 4, Left);
            d.text(f.regular, row.complement, L + 137, t + 0.5, 79, 4, Left);
            // Tested on rounded cents, as money rounds them, so an amount of 0.004 leaves the cell
            // blank and does not print "0,00".
            if (std::llround(row.debit * 100) != 0)
                d.text(f.regular, money(row.debit), L + 217, t + 0.5, 30, 4, Right);
            if (std::llround(row.credit * 100) != 0)
                d.text(f.regular, money(row.credit), L + 247, t + 0.5, 30, 4, Right);
            break;
        }
        case Band::Footer: {
            // These totals cover the whole group, including rows printed on earlier pages.
            const Group &g = report.groups[p.index];
            d.line(t + 0.1);
            d.text(f.bold, "Total da conta", L + 39, t + 1, 28, 5, Left);
            d.text(f.bold, report.rows[g.first].account, L + 67, t + 1, 40, 5, Left);
            d.text(f.bold, "Lançamentos:", L + 137, t + 1, 22, 5, Left);
            d.text(f.bold, count(static_cast<long long>(g.last - g.first)), L + 159, t + 1, 15, 5, Right);
            d.text(f.bold, money(g.debit), L + 217, t + 1, 30, 5, Right);
            d.text(f.bold, money(g.credit), L + 247, t + 1, 30, 5, Right);
            break;
        }
        case Band::Summary:
            d.line(t + 0.1);
            d.line(t + kSummaryHeight - 0.1);
            d.text(f.bold9, "Total geral", L + 39, t + 2, 60, 5, Left);
            d.text(f.bold, "Lançamentos:", L + 137, t + 2, 22, 5, Left);
            d.text(f.bold, count(static_cast<long long>(report.rows.size())), L + 159, t + 2, 15, 5, Right);
            d.text(f.bold, money(report.debit), L + 217, t + 2, 30, 5, Right);
            d.text(f.bold, money(report.credit), L + 247, t + 2, 30, 5, Right);
            break;
        }
    }
}

// Fills rows, groups and totals in one pass, relying on the SQL for the column order and for
// keeping the rows of an account together. Returns false, with the reason on stderr, when the
// database cannot be opened or the SQL cannot be prepared.
bool readRows(const char *database, const std::string &sql, const std::string &from, const std::string &to,
              Report *report)
{
    sqlite3 *db = nullptr;
    if (sqlite3_open_v2(database, &db, SQLITE_OPEN_READONLY, nullptr) != SQLITE_OK) {
        std::fprintf(stderr, "open %s: %s\n", database, sqlite3_errmsg(db));
        return false;
    }
    sqlite3_stmt *stmt = nullptr;
    if (sqlite3_prepare_v2(db, sql.c_str(), -1, &stmt, nullptr) != SQLITE_OK) {
        std::fprintf(stderr, "prepare: %s\n", sqlite3_errmsg(db));
        sqlite3_close(db);
        return false;
    }
    // The colon is part of the name. A parameter the SQL does not use has index 0 and is skipped.
    // SQLite has to copy the value, because the strings built in the calls below are gone before
    // the first step.
    const auto bind = [stmt](const char *name, const std::string &value) {
        const int index = sqlite3_bind_parameter_index(stmt, name);
        if (index > 0)
            sqlite3_bind_text(stmt, index, value.c_str(), int(value.size()), SQLITE_TRANSIENT);
    };
    bind(":P_CDEMPRESA", "01");
    // FROM and TO are expected as yyyy-mm-dd; both get midnight as their time, so 2024-01-31 is
    // bound as 2024-01-31T00:00:00.000.
    bind(":P_DTINICIAL", from + "T00:00:00.000");
    bind(":P_DTFINAL", to + "T00:00:00.000");
    bind(":P_CDCONTINI", "0");
    // In SQLite's default byte order the letter z sorts after digits and capitals, so as an upper
    // limit this lets every code made of those through.
    bind(":P_CDCONTFIM", std::string(20, 'z'));
    bind(":P_CDHISTPADR", "T");
    while (sqlite3_step(stmt) == SQLITE_ROW) {
        Row row;
        row.date = text(stmt, 0);
        row.number = text(stmt, 1);
        row.account = text(stmt, 2);
        row.accountName = text(stmt, 3);
        row.history = text(stmt, 4);
        row.historyName = text(stmt, 5);
        row.complement = text(stmt, 6);
        row.debit = sqlite3_column_double(stmt, 7);
        row.credit = sqlite3_column_double(stmt, 8);
        // Only the latest group is compared, so an account that came back after another one would
        // start a second group.
        if (report->groups.empty() || report->rows[report->groups.back().first].account != row.account)
            report->groups.push_back({report->rows.size(), report->rows.size(), 0, 0});
        Group &group = report->groups.back();
        // The row is appended further down, so its index is the current size and the exclusive end
        // is one more: for the third row the size is 2 and last becomes 3.
        group.last = report->rows.size() + 1;
        group.debit += row.debit;
        group.credit += row.credit;
        report->debit += row.debit;
        report->credit += row.credit;
        // Comes last, since the move empties the strings that the comparison above reads.
        report->rows.push_back(std::move(row));
    }
    // sqlite3_close refuses to close a connection that still has open statements, so each is
    // finalized first.
    sqlite3_finalize(stmt);
    sqlite3_stmt *company = nullptr;
    // The name is optional: if the query fails or finds no row, the company stays empty and its
    // box in the header stays blank.
    if (sqlite3_prepare_v2(db, "SELECT NMEMPRESA FROM EMPRESA WHERE CDEMPRESA = ?", -1, &company, nullptr)
        == SQLITE_OK) {
        sqlite3_bind_text(company, 1, "01", 2, SQLITE_STATIC);
        if (sqlite3_step(company) == SQLITE_ROW)
            report->company = text(company, 0);
        sqlite3_finalize(company);
    }
    sqlite3_close(db);
    return true;
}

} // namespace

int main(int argc, char **argv)
{
    if (argc != 7) {
        std::fprintf(stderr, "usage: %s DATABASE SQLFILE FROM TO OUT.pdf FONTDIR\n", argv[0]);
        return 2;
    }
    std::ifstream sqlFile(argv[2]);
    std::stringstream sql;
    sql << sqlFile.rdbuf();
    // Reading the SQL file stays outside the measured time; loading the fonts and laying out the
    // pages are inside it.
    const auto started = std::chrono::steady_clock::now();

    Report report;
    if (!readRows(argv[1], sql.str(), argv[3], argv[4], &report))
        return 1;
    report.period = "Período: " + dmy(argv[3]) + " a " + dmy(argv[4]);
    const std::time_t now = std::time(nullptr);
    char emitted[64];
    std::strftime(emitted, sizeof emitted, "Emissão: %d/%m/%Y %H:%M:%S", std::localtime(&now));
    report.emitted = emitted;

    FT_Library library;
    FT_Init_FreeType(&library);
    const std::string dir = argv[6];
    FT_Face faces[3];
    // The order matters: below, 0 is taken as regular, 1 as bold and 2 as italic.
    const char *files[3] = {"LiberationSans-Regular.ttf", "LiberationSans-Bold.ttf", "LiberationSans-Italic.ttf"};
    cairo_font_face_t *cairoFaces[3];
    for (int i = 0; i < 3; ++i) {
        if (FT_New_Face(library, (dir + "/" + files[i]).c_str(), 0, &faces[i]) != 0) {
            std::fprintf(stderr, "font %s/%s\n", dir.c_str(), files[i]);
            return 1;
        }
        // cairo only borrows the FreeType face, which must stay open for as long as cairo uses the
        // font made from it.
        cairoFaces[i] = cairo_ft_font_face_create_for_ft_face(faces[i], 0);
    }
    Fonts fonts;
    fonts.regular = scaledFont(cairoFaces[0], 8);
    fonts.bold = scaledFont(cairoFaces[1], 8);
    fonts.italic = scaledFont(cairoFaces[2], 8);
    fonts.bold9 = scaledFont(cairoFaces[1], 9);
    fonts.bold12 = scaledFont(cairoFaces[1], 12);

    const std::vector<std::vector<Placed>> pages = paginate(report);
    // The PDF surface is measured in points, so the page size is converted here.
    cairo_surface_t *surface = cairo_pdf_surface_create(argv[5], kPageWidth / kPointInMm, kPageHeight / kPointInMm);
    cairo_pdf_surface_set_metadata(surface, CAIRO_PDF_METADATA_TITLE, "Lançamento sem Lançamento Centro de Custo");
    cairo_t *cr = cairo_create(surface);
    // From here on one unit is a millimetre, about 2.83 points, which every coordinate in paginate
    // and Drawer relies on, as does the line width below.
    cairo_scale(cr, 1 / kPointInMm, 1 / kPointInMm);
    cairo_set_line_width(cr, 0.2);
    Drawer drawer(cr, fonts);
    for (size_t i = 0; i < pages.size(); ++i) {
        drawPage(drawer, report, pages[i], i + 1, pages.size());
        // Finishes the page and starts an empty one; the scale and line width carry over.
        cairo_show_page(cr);
    }
    cairo_destroy(cr);
    // Finishing writes out the rest of the file, so the status is read after it to catch write
    // errors, and before the surface is destroyed. The clock is read later still, so that writing
    // is counted.
    cairo_surface_finish(surface);
    const cairo_status_t status = cairo_surface_status(surface);
    cairo_surface_destroy(surface);
    const double ms = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - started).count();
    for (cairo_scaled_font_t *font : {fonts.regular, fonts.bold, fonts.italic, fonts.bold9, fonts.bold12})
        cairo_scaled_font_destroy(font);
    for (int i = 0; i < 3; ++i)
        cairo_font_face_destroy(cairoFaces[i]);
    // A failed PDF prints no figures, so its time cannot be taken for a result.
    if (status != CAIRO_STATUS_SUCCESS) {
        std::fprintf(stderr, "cairo: %s\n", cairo_status_to_string(status));
        return 1;
    }
    std::printf("%.1f %zu %zu\n", ms, report.rows.size(), pages.size());
    return 0;
}
