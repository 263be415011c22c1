#pragma once

#include <cstdint>
#include <functional>
#include <string>

namespace gendata {

class Random;

// A full five-level chart of accounts of a given size in the picture 9.9.99.999.9999. Levels 1-4
// fan out evenly; the level-5 (analytic) accounts, the bulk, are shared among the level-4 nodes.
class AccountTree
{
public:
    struct Account
    {
        std::string code;
        std::string name;
        int level = 0;
        bool needsCostCentre = false;
        bool isAnalytic() const { return level == 5; }
    };

    static constexpr std::int64_t minimumCount = 5; // one chain of five levels
    static constexpr std::int64_t maximumCount = 10000000;

    // False and *error set when count is outside the limits.
    bool plan(std::int64_t count, std::string *error);

    std::int64_t count() const { return m_count; }
    std::int64_t analyticCount() const { return m_count - syntheticCount(); }

    // Every account in code order, so each parent comes before its children.
    void visit(Random &random, const std::function<void(const Account &)> &visitor) const;

private:
    std::int64_t syntheticCount() const;
    std::int64_t level4Count() const;

    std::int64_t m_count = 0;
    int m_fanOut[4] = {1, 1, 1, 1};
};

} // namespace gendata
