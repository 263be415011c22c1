/* xlsxbaseline DATABASE SQL FROM TO OUT.xlsx: the yardstick of our workbook. Runs the report's
 * query through SQLite's own calls and writes its rows with libxlsxwriter in constant-memory
 * mode as plainly as C allows: the entries on two sheets (the report's and the list's), a
 * header and a total row per account, dates as dates, amounts as numbers, codes as texts.
 * Prints "ms rows peakKiB". */
#include <sqlite3.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <time.h>
#include <xlsxwriter.h>

/* VmHWM is the kernel's high-water mark of resident memory, so one reading at the end of the run
   covers all of it. strtol skips the blanks after the colon and stops at the unit. The result is
   -1 when the file can't be opened or holds no such line. */
static long peak_kib(void)
{
    FILE *status = fopen("/proc/self/status", "r");
    char line[256];
    long kib = -1;
    if (!status)
        return -1;
    while (fgets(line, sizeof line, status))
        if (strncmp(line, "VmHWM:", 6) == 0)
            kib = strtol(line + 6, NULL, 10);
    fclose(status);
    return kib;
}

/* A name the statement doesn't contain has index 0 and is skipped, so main can offer its whole set
   of parameters to a query that uses only some of them. SQLITE_TRANSIENT makes SQLite take its own
   copy of the text. */
static void bind(sqlite3_stmt *stmt, const char *name, const char *value)
{
    int index = sqlite3_bind_parameter_index(stmt, name);
    if (index > 0)
        sqlite3_bind_text(stmt, index, value, -1, SQLITE_TRANSIENT);
}

/* Reads the statement's current row without stepping, which lets main call it twice for one entry,
   once per sheet. Rows must come in ascending order: constant-memory mode flushes a row as soon as
   a later one is begun. */
static void write_entry(lxw_worksheet *sheet, lxw_row_t row, sqlite3_stmt *stmt, lxw_format *date, lxw_format *amount)
{
    /* DTLANCCTBL, NRLANCCTBL, CDCONTCTBL, NMCONTCTBL, CDHISTPADR, DSHISTPADR, DSCOMPLHIST,
     * VLDEBITO, VLCREDITO: the report shows all but the account's name. */
    lxw_datetime when = {0, 0, 0, 0, 0, 0};
    const char *text = (const char *)sqlite3_column_text(stmt, 0);
    /* "2024-03-15" gives 2024, 3 and 15; a time after the day is ignored. A null or a text without
       three numbers leaves the cell empty. */
    if (text && sscanf(text, "%d-%d-%d", &when.year, &when.month, &when.day) == 3)
        worksheet_write_datetime(sheet, row, 0, &when, date);
    worksheet_write_number(sheet, row, 1, sqlite3_column_double(stmt, 1), NULL);
    worksheet_write_string(sheet, row, 2, (const char *)sqlite3_column_text(stmt, 2), NULL);
    /* Query column 3, the account's name, is left out, so from here on the sheet's column is the
       query's less one: 7 goes to 6. */
    worksheet_write_string(sheet, row, 3, (const char *)sqlite3_column_text(stmt, 4), NULL);
    worksheet_write_string(sheet, row, 4, (const char *)sqlite3_column_text(stmt, 5), NULL);
    if (sqlite3_column_type(stmt, 6) != SQLITE_NULL)
        worksheet_write_string(sheet, row, 5, (const char *)sqlite3_column_text(stmt, 6), NULL);
    worksheet_write_number(sheet, row, 6, sqlite3_column_double(stmt, 7), amount);
    worksheet_write_number(sheet, row, 7, sqlite3_column_double(stmt, 8), amount);
}

int main(int argc, char **argv)
{
    struct timespec start, end;
    sqlite3 *db = NULL;
    sqlite3_stmt *stmt = NULL;
    lxw_workbook_options options = {LXW_TRUE, NULL, LXW_TRUE};
    lxw_workbook *book;
    lxw_worksheet *report, *list;
    lxw_format *date, *amount, *bold;
    /* Row 0 holds the headers. The report runs ahead of the list: an account of three entries
       takes five rows there (name, entries, total) and three in the list. */
    lxw_row_t reportRow = 1, listRow = 1;
    long rows = 0;
    char account[64] = "";
    double debit = 0, credit = 0;
    int count = 0;

    if (argc != 6) {
        fprintf(stderr, "usage: xlsxbaseline DATABASE SQL FROM TO OUT.xlsx\n");
        return 2;
    }
    clock_gettime(CLOCK_MONOTONIC, &start);
    if (sqlite3_open_v2(argv[1], &db, SQLITE_OPEN_READONLY, NULL) != SQLITE_OK
        || sqlite3_prepare_v2(db, argv[2], -1, &stmt, NULL) != SQLITE_OK) {
        fprintf(stderr, "sqlite: %s\n", sqlite3_errmsg(db));
        return 1;
    }
    bind(stmt, ":P_CDEMPRESA", "01");
    bind(stmt, ":P_DTINICIAL", argv[3]);
    bind(stmt, ":P_DTFINAL", argv[4]);
    bind(stmt, ":P_CDCONTINI", "0");
    bind(stmt, ":P_CDCONTFIM", "zzzzzzzzzzzzzzzzzzzz");
    bind(stmt, ":P_CDHISTPADR", "T");

    book = workbook_new_opt(argv[5], &options);
    report = workbook_add_worksheet(book, "Relatorio");
    list = workbook_add_worksheet(book, "Lancamentos");
    date = workbook_add_format(book);
    format_set_num_format(date, "dd/mm/yyyy");
    amount = workbook_add_format(book);
    format_set_num_format(amount, "#,##0.00");
    bold = workbook_add_format(book);
    format_set_bold(bold);
    worksheet_write_string(report, 0, 0, "Data", bold);
    worksheet_write_string(list, 0, 0, "Data", bold);
    worksheet_freeze_panes(list, 1, 0);

    while (sqlite3_step(stmt) == SQLITE_ROW) {
        const char *code = (const char *)sqlite3_column_text(stmt, 2);
        /* A change of code closes one account and opens the next, so the query must deliver an
           account's rows together; a code that came back later would get a second heading and
           total. */
        if (strcmp(code, account) != 0) {
            if (count > 0) {
                worksheet_write_string(report, reportRow, 2, "Total da conta", bold);
                worksheet_write_number(report, reportRow, 6, debit, amount);
                worksheet_write_number(report, reportRow++, 7, credit, amount);
            }
            /* Copied because SQLite's text pointer doesn't outlive the next step. */
            snprintf(account, sizeof account, "%s", code);
            worksheet_write_string(report, reportRow++, 0, (const char *)sqlite3_column_text(stmt, 3), bold);
            debit = credit = 0;
            count = 0;
        }
        write_entry(report, reportRow++, stmt, date, amount);
        write_entry(list, listRow++, stmt, date, amount);
        debit += sqlite3_column_double(stmt, 7);
        credit += sqlite3_column_double(stmt, 8);
        ++count;
        ++rows;
    }
    /* No further code change closes the last account, so its total is written here; a query
       without rows leaves count at 0 and writes none. */
    if (count > 0) {
        worksheet_write_string(report, reportRow, 2, "Total da conta", bold);
        worksheet_write_number(report, reportRow, 6, debit, amount);
        worksheet_write_number(report, reportRow, 7, credit, amount);
    }
    /* listRow is the next free row: after three entries it is 4 and the filter spans rows 0 to 3. */
    worksheet_autofilter(list, 0, 0, listRow - 1, 7);
    sqlite3_finalize(stmt);
    sqlite3_close(db);
    /* Closing assembles and writes the file, so it belongs inside the measured time. */
    if (workbook_close(book) != LXW_NO_ERROR)
        return 1;
    clock_gettime(CLOCK_MONOTONIC, &end);
    /* The nanosecond part may be negative and still adds up: from 1.9 s to 3.1 s is 2000 - 800 =
       1200 ms. */
    printf("%.1f %ld %ld\n", (end.tv_sec - start.tv_sec) * 1e3 + (end.tv_nsec - start.tv_nsec) / 1e6, rows, peak_kib());
    return 0;
}
