#pragma once

#include <cstdint>
#include <string>

namespace gendata {

struct GeneratorOptions
{
    std::string outPath;
    std::int64_t companies = 100;
    std::int64_t accounts = 100000;
    std::int64_t histories = 10000;
    std::int64_t entries = 1000000;
    std::int64_t costCentres = 20;
    // Of the entries on cost-centre accounts, the share left without allocation.
    std::int64_t unallocatedPercent = 15;
    std::uint64_t seed = 1;
};

// What a run wrote and how long its steps took.
struct GeneratorSummary
{
    std::int64_t companies = 0;
    std::int64_t accounts = 0;
    std::int64_t analyticAccounts = 0;
    std::int64_t costCentreAccounts = 0;
    std::int64_t histories = 0;
    std::int64_t costCentres = 0;
    std::int64_t entries = 0;
    std::int64_t costCentreEntries = 0;
    std::int64_t unallocatedEntries = 0;
    std::int64_t allocations = 0;
    double loadSeconds = 0;
    double indexSeconds = 0;
    double analyzeSeconds = 0;
    double totalSeconds = 0;
};

// Writes a new SQLite file with the schema and synthetic rows, the same rows for the same options.
class DataGenerator
{
public:
    explicit DataGenerator(const GeneratorOptions &options);

    // Limits the codes' widths impose: 2-digit companies, 4-digit histories, 6-digit cost centres.
    static constexpr std::int64_t maxCompanies = 100;
    static constexpr std::int64_t maxHistories = 10000;
    static constexpr std::int64_t maxCostCentres = 999999;
    static constexpr std::int64_t maxEntries = 2000000000;

    bool validate(std::string *error) const;
    // Replaces any file at the output path; on failure removes what it wrote.
    bool run(std::string *error);
    const GeneratorSummary &summary() const { return m_summary; }

private:
    class Loader;

    GeneratorOptions m_options;
    GeneratorSummary m_summary;
};

} // namespace gendata
