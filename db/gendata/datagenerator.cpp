/*
 * Fills a new SQLite file with a ledger schema and reproducible synthetic rows. run() checks the
 * options, clears the output path and hands over to a Loader, which opens the file, creates the
 * tables, inserts the rows in one transaction, builds the indexes and gathers statistics. The
 * master tables are loaded first because their steps collect the codes from which the ledger
 * entries are then drawn. Errors travel back as false plus a text, and a failed load ends with the
 * file deleted.
 */
#include "datagenerator.h"

#include "accounttree.h"
#include "random.h"
#include "sqlitefile.h"

#include "demodatabase.h"

#include <QFileInfo>
#include <QString>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <vector>

namespace gendata {

namespace {

using Clock = std::chrono::steady_clock;

// Uses the steady clock, so a change of the system time during a long load does not distort the
// result.
double secondsSince(Clock::time_point start)
{
    return std::chrono::duration<double>(Clock::now() - start).count();
}

// Code i (0-based) of a table whose codes are `width` digits: 01, 02, ... and the last one
// wraps to 00 so that 100 companies or 10 000 histories still fit their columns.
std::string numberedCode(std::int64_t index, int width)
{
    // Index 99 at width 2 gives 100 % 100 = 0, hence "00". Codes stay distinct only while the
    // number of rows does not exceed the modulus, which the limits checked in validate() ensure.
    std::int64_t modulus = 1;
    for (int i = 0; i < width; ++i)
        modulus *= 10;
    char buffer[16];
    std::snprintf(buffer, sizeof buffer, "%0*lld", width, static_cast<long long>((index + 1) % modulus));
    return buffer;
}

const char *const companyWords[]
    = {"Comércio", "Indústria", "Serviços", "Agropecuária", "Transportes", "Construções", "Distribuição", "Tecnologia"};
const char *const placeWords[]
    = {"São Paulo", "Paraná", "Goiás", "Maranhão", "Piauí", "Ceará", "Amapá", "Pará", "Espírito Santo", "São João"};
const char *const historyWords[]
    = {"Pagamento de fornecedores", "Recebimento de clientes",  "Depósito bancário",  "Transferência entre contas",
       "Folha de pagamento",        "Recolhimento de impostos", "Provisão de férias", "Aquisição de imobilizado",
       "Rendimento de aplicação",   "Devolução de mercadorias"};
const char *const centreWords[]
    = {"Administração", "Comercial", "Produção", "Logística", "Financeiro", "Tecnologia", "Manutenção", "Qualidade"};
const char *const supplierWords[] = {"Papelaria Central", "Distribuidora Paraná", "Transportes Araújo",
                                     "Energia São Paulo", "Telecom Brasil",       "Gráfica Ipê"};

template<typename T, std::size_t N>
const char *pick(Random &random, T (&words)[N])
{
    return words[random.below(N)];
}

// Clears the way for a new database; a path where nothing exists yet counts as success.
bool removeOutput(const std::string &path, std::string *error)
{
    const QString name = QString::fromStdString(path);
    // Checked first because std::remove() can delete an empty folder on POSIX systems.
    if (QFileInfo(name).isDir()) {
        *error = path + " is a folder";
        return false;
    }
    // A journal left beside an earlier database has to go too: SQLite could take it for the new
    // file's own and try to roll it back.
    for (const std::string &file : {path, path + "-journal"}) {
        if (QFileInfo::exists(QString::fromStdString(file)) && std::remove(file.c_str()) != 0) {
            *error = "cannot remove the existing file " + file;
            return false;
        }
    }
    return true;
}

} // namespace

// Holds the open file and the state shared by the load steps.
class DataGenerator::Loader
{
public:
    // Keeps references only, so both the options and the summary must outlive the loader.
    Loader(const GeneratorOptions &options, GeneratorSummary &summary)
        : m_options(options)
        , m_summary(summary)
    {
    }

    // Runs the whole load in a fixed order and closes the file on success. On failure it returns
    // with the file possibly still open, and the caller closes it.
    bool load(std::string *error)
    {
        const Clock::time_point start = Clock::now();
        if (!m_file.open(m_options.outPath, error) || !prepareFile(error) || !createTables(error))
            return false;
        // One transaction spans all inserts and the index build; otherwise SQLite would commit
        // after each row.
        if (!m_file.exec("BEGIN", error))
            return false;
        // loadEntries() must stay last: it indexes the code lists that the other steps fill.
        if (!loadCompanies(error) || !loadAccounts(error) || !loadHistories(error) || !loadCostCentres(error)
            || !loadEntries(error))
            return false;
        m_summary.loadSeconds = secondsSince(start);

        // Indexes are built once the rows are in, which is cheaper than updating them at each
        // insert. The time measured here includes the commit.
        const Clock::time_point indexStart = Clock::now();
        if (!createIndexes(error) || !m_file.exec("COMMIT", error))
            return false;
        m_summary.indexSeconds = secondsSince(indexStart);

        // Statistics let the report's queries pick the right index on a database this size.
        const Clock::time_point analyzeStart = Clock::now();
        if (!m_file.exec("ANALYZE", error) || !m_file.exec("PRAGMA journal_mode=DELETE", error))
            return false;
        m_summary.analyzeSeconds = secondsSince(analyzeStart);
        m_file.close();
        return true;
    }

    void close() { m_file.close(); }

private:
    // A negative cache_size is counted in KiB, so this asks for 256 MiB.
    bool prepareFile(std::string *error)
    {
        // Nothing is worth keeping if the load fails half-way: the file is deleted then.
        return m_file.exec("PRAGMA journal_mode=OFF", error) && m_file.exec("PRAGMA synchronous=OFF", error)
            && m_file.exec("PRAGMA locking_mode=EXCLUSIVE", error) && m_file.exec("PRAGMA cache_size=-262144", error);
    }

    // Creates the tables at once but sets the index statements aside for createIndexes().
    bool createTables(std::string *error)
    {
        // An empty list would otherwise pass through the loop unnoticed and leave the inserts
        // without tables.
        if (db::schemaStatements().isEmpty()) {
            *error = "the schema script is missing from the contabildb resources";
            return false;
        }
        for (const QString &statement : db::schemaStatements()) {
            // Only statements that begin with exactly these words are deferred; one starting with
            // CREATE UNIQUE INDEX would run right here.
            if (statement.startsWith(QLatin1String("CREATE INDEX"), Qt::CaseInsensitive))
                m_indexStatements.push_back(statement.toStdString());
            else if (!m_file.exec(statement.toStdString(), error))
                return false;
        }
        return true;
    }

    bool createIndexes(std::string *error)
    {
        for (const std::string &statement : m_indexStatements) {
            if (!m_file.exec(statement, error))
                return false;
        }
        return true;
    }

    // Turns an insert that could not be prepared into an error text; each load step calls it
    // before binding anything.
    bool prepared(const SqliteInsert &insert, std::string *error)
    {
        if (!insert.isValid())
            *error = "cannot prepare an insert: " + m_file.lastError();
        return insert.isValid();
    }

    bool loadCompanies(std::string *error)
    {
        SqliteInsert insert(m_file, "INSERT INTO EMPRESA VALUES (?, ?)");
        if (!prepared(insert, error))
            return false;
        // Each step builds its own generator from the seed and a number of its own, so more draws
        // in one table do not shift the draws of another.
        Random random(m_options.seed, 1);
        char name[96];
        for (std::int64_t i = 0; i < m_options.companies; ++i) {
            const std::string code = numberedCode(i, 2);
            std::snprintf(name, sizeof name, "%s %s %s Ltda", pick(random, companyWords), pick(random, placeWords),
                          code.c_str());
            // Kept in row order, as loadEntries() finds a company's code by its position.
            m_companyCodes.push_back(code);
            insert.bindText(1, code);
            insert.bindText(2, name, -1);
            if (!insert.step(error))
                return false;
        }
        m_summary.companies = m_options.companies;
        return true;
    }

    bool loadAccounts(std::string *error)
    {
        AccountTree tree;
        if (!tree.plan(m_options.accounts, error))
            return false;
        SqliteInsert insert(m_file, "INSERT INTO CONTCTBL VALUES (?, ?, ?, ?, ?)");
        if (!prepared(insert, error))
            return false;
        // There can be millions of leaves, so reserving avoids repeated moves while the list
        // grows.
        m_analyticCodes.reserve(std::size_t(tree.analyticCount()));
        Random random(m_options.seed, 2);
        // visit() cannot be stopped from its callback. After a failed insert this flag makes the
        // remaining calls return at once, which also preserves the first error text.
        bool ok = true;
        // Indexed by level; the "0" entry only keeps index and level equal, as accounts have
        // levels 1 to 5.
        static const char *const levels[] = {"0", "1", "2", "3", "4", "5"};
        tree.visit(random, [&](const AccountTree::Account &account) {
            if (!ok)
                return;
            insert.bindText(1, account.code);
            insert.bindText(2, account.name);
            insert.bindText(3, levels[account.level], 1);
            insert.bindText(4, account.isAnalytic() ? "A" : "S", 1);
            insert.bindText(5, account.needsCostCentre ? "S" : "N", 1);
            ok = insert.step(error);
            if (account.isAnalytic()) {
                // The two lists grow together, so one index gives both an account's code and its
                // flag. Only leaves are added, so entries are never booked on a synthetic account.
                m_analyticCodes.push_back(account.code);
                m_needsCostCentre.push_back(account.needsCostCentre);
                m_summary.costCentreAccounts += account.needsCostCentre ? 1 : 0;
            }
        });
        m_summary.accounts = tree.count();
        m_summary.analyticAccounts = tree.analyticCount();
        return ok;
    }

    bool loadHistories(std::string *error)
    {
        SqliteInsert insert(m_file, "INSERT INTO HISTPADR VALUES (?, ?)");
        if (!prepared(insert, error))
            return false;
        Random random(m_options.seed, 3);
        char text[128];
        for (std::int64_t i = 0; i < m_options.histories; ++i) {
            // Four digits: the 10000th history becomes 10000 % 10000 = 0, that is "0000".
            const std::string code = numberedCode(i, 4);
            std::snprintf(text, sizeof text, "%s - histórico %s", pick(random, historyWords), code.c_str());
            m_historyCodes.push_back(code);
            insert.bindText(1, code);
            insert.bindText(2, text, -1);
            if (!insert.step(error))
                return false;
        }
        m_summary.histories = m_options.histories;
        return true;
    }

    bool loadCostCentres(std::string *error)
    {
        SqliteInsert insert(m_file, "INSERT INTO CCUSTO VALUES (?, ?)");
        if (!prepared(insert, error))
            return false;
        Random random(m_options.seed, 4);
        char name[96];
        for (std::int64_t i = 0; i < m_options.costCentres; ++i) {
            // With at most 999999 centres the six digits never wrap, unlike the codes of companies
            // and histories.
            const std::string code = numberedCode(i, 6);
            std::snprintf(name, sizeof name, "%s %s", pick(random, centreWords), code.c_str());
            m_centreCodes.push_back(code);
            insert.bindText(1, code);
            insert.bindText(2, name, -1);
            if (!insert.step(error))
                return false;
        }
        m_summary.costCentres = m_options.costCentres;
        return true;
    }

    // Writes the entries company by company, and for those on cost-centre accounts also the
    // allocation rows. Needs at least one company, analytic account and history.
    bool loadEntries(std::string *error)
    {
        SqliteInsert entry(m_file, "INSERT INTO LANCCTBL VALUES (?, ?, ?, ?, ?, ?, ?, ?)");
        SqliteInsert allocation(m_file, "INSERT INTO LANCCCUSTO VALUES (?, ?, ?, ?)");
        if (!prepared(entry, error) || !prepared(allocation, error))
            return false;
        const std::vector<std::string> days = daysOf2026();
        Random random(m_options.seed, 5);
        char complement[128];
        for (std::int64_t c = 0; c < m_options.companies; ++c) {
            const std::string &company = m_companyCodes[std::size_t(c)];
            // The remainder goes to the first companies: 1000003 entries over 100 companies give
            // 10001 to the first three and 10000 to the others.
            const std::int64_t count
                = m_options.entries / m_options.companies + (c < m_options.entries % m_options.companies ? 1 : 0);
            for (std::int64_t k = 0; k < count; ++k) {
                // Numbers follow the dates, as a ledger is kept.
                const std::string &day = days[std::size_t(k * std::int64_t(days.size()) / count)];
                const std::size_t account = std::size_t(random.below(m_analyticCodes.size()));
                const bool needsCostCentre = m_needsCostCentre[account];
                // Whole cents from 100 to 4999999, that is 1.00 to 49999.99; integers let
                // allocate() split the value without rounding loss.
                const std::int64_t cents = 100 + std::int64_t(random.below(4999900));
                const char *side = random.percent(needsCostCentre ? 90 : 50) ? "D" : "C";
                entry.bindText(1, company);
                // Numbering restarts at 1 for each company, so an allocation needs both company
                // and number to point at its entry.
                entry.bindInt(2, k + 1);
                entry.bindText(3, day);
                entry.bindText(4, m_analyticCodes[account]);
                entry.bindText(5, side, 1);
                entry.bindDouble(6, double(cents) / 100.0);
                entry.bindText(7, m_historyCodes[std::size_t(random.below(m_historyCodes.size()))]);
                if (writeComplement(random, day, complement, sizeof complement))
                    entry.bindText(8, complement, -1);
                else
                    entry.bindNull(8);
                if (!entry.step(error))
                    return false;
                if (!needsCostCentre)
                    continue;
                ++m_summary.costCentreEntries;
                // Entries left out here are counted and get no allocation row. The cast relies on
                // validate() having limited the percentage to 0 to 100.
                if (random.percent(unsigned(m_options.unallocatedPercent))) {
                    ++m_summary.unallocatedEntries;
                    continue;
                }
                if (!allocate(allocation, random, company, k + 1, cents, error))
                    return false;
            }
        }
        m_summary.entries = m_options.entries;
        return true;
    }

    // Splits the entry over one to three distinct cost centres; the shares add up to the value.
    bool allocate(SqliteInsert &insert, Random &random, const std::string &company, std::int64_t number,
                  std::int64_t cents, std::string *error)
    {
        // Two independent draws give one centre in 48 percent of cases, two in 44 and three in 8.
        std::size_t wanted = 1 + (random.percent(40) ? 1 : 0) + (random.percent(20) ? 1 : 0);
        // Without this cap the loop below would never end when there are fewer centres than
        // wanted, as it accepts distinct ones only.
        wanted = std::min(wanted, m_centreCodes.size());
        std::size_t chosen[3];
        std::size_t count = 0;
        while (count < wanted) {
            const std::size_t centre = std::size_t(random.below(m_centreCodes.size()));
            if (std::find(chosen, chosen + count, centre) == chosen + count)
                chosen[count++] = centre;
        }
        std::int64_t left = cents;
        for (std::size_t i = 0; i < count; ++i) {
            const std::int64_t remaining = std::int64_t(count - 1 - i);
            // Each centre but the last takes 30 to 69 percent of what is left, and the last takes
            // the rest. For 1000 cents and three centres, draws of 50 and 30 percent give 500, 150
            // and 350.
            std::int64_t share = i + 1 == count ? left : left * std::int64_t(30 + random.below(40)) / 100;
            // Keeps at least one cent for this share and one for each centre still to come.
            share = std::clamp<std::int64_t>(share, 1, left - remaining);
            left -= share;
            insert.bindText(1, company);
            insert.bindInt(2, number);
            insert.bindText(3, m_centreCodes[chosen[i]]);
            insert.bindDouble(4, double(share) / 100.0);
            if (!insert.step(error))
                return false;
            ++m_summary.allocations;
        }
        return true;
    }

    // False when the entry gets no complement (about one in five).
    static bool writeComplement(Random &random, const std::string &day, char *buffer, std::size_t size)
    {
        // Characters 5 and 6 of "2026-03-15" are "03", so the month is 3.
        const int month = std::stoi(day.substr(5, 2));
        // Of ten equally likely values, two give no text, four an NF number, two a reference and
        // two the default text. The buffer is written only when the result is true.
        switch (random.below(10)) {
        case 0:
        case 1: return false;
        case 2:
        case 3:
        case 4:
        case 5:
            std::snprintf(buffer, size, "NF %06d - %s", int(random.below(1000000)), pick(random, supplierWords));
            return true;
        case 6:
        case 7: std::snprintf(buffer, size, "Ref. %02d/2026", month); return true;
        default: std::snprintf(buffer, size, "Competência %02d/2026", month); return true;
        }
    }

    // Returns 365 dates in ascending order, since 2026 is not a leap year; loadEntries() relies on
    // that order.
    static std::vector<std::string> daysOf2026()
    {
        static const int monthDays[12] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
        std::vector<std::string> days;
        char buffer[32];
        for (int month = 1; month <= 12; ++month) {
            for (int day = 1; day <= monthDays[month - 1]; ++day) {
                std::snprintf(buffer, sizeof buffer, "2026-%02d-%02d", month, day);
                days.emplace_back(buffer);
            }
        }
        return days;
    }

    const GeneratorOptions &m_options;
    GeneratorSummary &m_summary;
    SqliteFile m_file;
    // Filled by createTables() and run by createIndexes() after the rows.
    std::vector<std::string> m_indexStatements;
    std::vector<std::string> m_companyCodes;
    std::vector<std::string> m_analyticCodes;
    std::vector<bool> m_needsCostCentre;
    std::vector<std::string> m_historyCodes;
    std::vector<std::string> m_centreCodes;
};

DataGenerator::DataGenerator(const GeneratorOptions &options)
    : m_options(options)
{
}

// Touches no file. Each failure sets *error, which callers may test instead of the result.
bool DataGenerator::validate(std::string *error) const
{
    // True means the value is wrong and the message is set; both bounds are allowed.
    auto outside = [error](const char *what, std::int64_t value, std::int64_t low, std::int64_t high) {
        if (value >= low && value <= high)
            return false;
        *error = std::string("--") + what + " must be between " + std::to_string(low) + " and " + std::to_string(high)
            + ", not " + std::to_string(value);
        return true;
    };
    if (m_options.outPath.empty()) {
        *error = "--out is required";
        return false;
    }
    // A trial plan applies the tree's own limits; its result is dropped, and loadAccounts() plans
    // again.
    std::string accountError;
    AccountTree tree;
    if (!tree.plan(m_options.accounts, &accountError)) {
        *error = "--accounts: " + accountError;
        return false;
    }
    // Evaluation stops at the first value out of range, so the message names that one. Zero
    // entries are allowed, zero companies are not.
    return !outside("companies", m_options.companies, 1, maxCompanies)
        && !outside("histories", m_options.histories, 1, maxHistories)
        && !outside("cost-centres", m_options.costCentres, 1, maxCostCentres)
        && !outside("unallocated", m_options.unallocatedPercent, 0, 100)
        && !outside("entries", m_options.entries, 0, maxEntries);
}

bool DataGenerator::run(std::string *error)
{
    // Starts from zero, because the load steps add to some counters and a second run would
    // otherwise continue the old ones.
    m_summary = GeneratorSummary();
    // Validation comes first so that bad options do not cost the user an existing file.
    if (!validate(error) || !removeOutput(m_options.outPath, error))
        return false;
    const Clock::time_point start = Clock::now();
    Loader loader(m_options, m_summary);
    if (!loader.load(error)) {
        // The loader is still in scope, so its file must be closed by hand: some systems refuse to
        // delete an open one.
        loader.close();
        std::remove(m_options.outPath.c_str());
        *error = m_options.outPath + ": " + *error;
        return false;
    }
    m_summary.totalSeconds = secondsSince(start);
    return true;
}

} // namespace gendata
