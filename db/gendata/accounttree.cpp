/*
 * Sizes and walks a synthetic chart of accounts whose codes follow a fixed digit picture. plan()
 * turns a wanted total into four fan-outs, and the counting helpers derive the node numbers from
 * them. visit() rebuilds the tree from those few integers in nested loops, so it is never stored,
 * and hands each account to a callback. It needs a successful plan() first. Random draws happen in
 * walk order, so a change to that order changes the names and flags a seed gives.
 */
#include "accounttree.h"

#include "random.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

namespace gendata {

namespace {

// Highest child number that fits the digits of each level; children are numbered from 1.
constexpr int maxFanOut[4] = {9, 9, 99, 999};
constexpr int maxLeavesPerLevel4 = 9999;
// About this many analytic accounts under each level-4 node, as in a real chart.
constexpr std::int64_t leavesPerLevel4 = 24;

const char *const topNames[9]
    = {"ATIVO",    "PASSIVO", "RECEITAS", "DESPESAS", "CUSTOS", "RESULTADO", "COMPENSAÇÃO ATIVA", "COMPENSAÇÃO PASSIVA",
       "ORÇAMENTO"};
const char *const groupWords[] = {"CIRCULANTE", "NÃO CIRCULANTE", "OPERAÇÕES", "PROVISÕES",   "APLICAÇÕES",
                                  "OBRIGAÇÕES", "DEDUÇÕES",       "SERVIÇOS",  "TRIBUTÁRIOS", "FINANCEIROS"};
const char *const accountWords[]
    = {"Depósitos", "Aplicações", "Serviços", "Manutenção",       "Imóveis", "Veículos",  "Câmbio", "Tributos",
       "Provisões", "Créditos",   "Salários", "Energia Elétrica", "Água",    "Comissões", "Conta"};

template<typename T, std::size_t N>
const char *pick(Random &random, T (&words)[N])
{
    return words[random.below(N)];
}

// Rounds up, then holds the result between 1 and the level's digit limit: 7.95 becomes 8, while
// 25.1 at level 0 becomes 9.
int clampFanOut(double wanted, int level)
{
    return int(std::clamp(std::ceil(wanted), 1.0, double(maxFanOut[level])));
}

std::int64_t ceilDiv(std::int64_t a, std::int64_t b)
{
    return (a + b - 1) / b;
}

} // namespace

bool AccountTree::plan(std::int64_t count, std::string *error)
{
    if (count < minimumCount || count > maximumCount) {
        *error = "the number of accounts must be between " + std::to_string(minimumCount) + " and "
            + std::to_string(maximumCount);
        return false;
    }
    // Spread the wanted number of level-4 nodes over the four synthetic levels.
    std::int64_t rest = std::max<std::int64_t>(1, count / (leavesPerLevel4 + 1));
    // Taking a root of what is left keeps the levels alike. For 100000 accounts rest starts at
    // 4000 and gives 8; then 500 gives 8, 63 gives 8 and the last 8 stay, so there are 4096
    // level-4 nodes.
    m_fanOut[0] = clampFanOut(std::pow(double(rest), 1.0 / 4), 0);
    rest = ceilDiv(rest, m_fanOut[0]);
    m_fanOut[1] = clampFanOut(std::cbrt(double(rest)), 1);
    rest = ceilDiv(rest, m_fanOut[1]);
    m_fanOut[2] = clampFanOut(std::sqrt(double(rest)), 2);
    rest = ceilDiv(rest, m_fanOut[2]);
    m_fanOut[3] = clampFanOut(double(rest), 3);

    // Small charts: shrink the deepest fan-out first until every level-4 node gets a leaf.
    while (syntheticCount() + level4Count() > count) {
        // Four fan-outs of 1 need just 5 accounts, the minimum count, so the loop ends before a
        // fan-out could reach 0.
        int level = 3;
        while (level > 0 && m_fanOut[level] == 1)
            --level;
        --m_fanOut[level];
    }
    // Must be set before the check below, since analyticCount() subtracts from m_count.
    m_count = count;
    if (analyticCount() > level4Count() * maxLeavesPerLevel4) {
        *error = "too many accounts for the picture 9.9.99.999.9999";
        return false;
    }
    return true;
}

std::int64_t AccountTree::level4Count() const
{
    return std::int64_t(m_fanOut[0]) * m_fanOut[1] * m_fanOut[2] * m_fanOut[3];
}

std::int64_t AccountTree::syntheticCount() const
{
    std::int64_t nodes = 1;
    std::int64_t total = 0;
    // Fan-outs 8, 8, 8, 8 add up as 8 + 64 + 512 + 4096 = 4680.
    for (int fanOut : m_fanOut) {
        nodes *= fanOut;
        total += nodes;
    }
    return total;
}

void AccountTree::visit(Random &random, const std::function<void(const Account &)> &visitor) const
{
    const std::int64_t level4Nodes = level4Count();
    // 95320 leaves on 4096 nodes give 23 each, and the first 1112 nodes take one more, so the
    // total is exact.
    const std::int64_t leavesEach = analyticCount() / level4Nodes;
    const std::int64_t withOneMore = analyticCount() % level4Nodes;
    // Revenue, expense and cost accounts are the ones booked by cost centre; a chart too small
    // to have them books any account that way.
    const bool anyTopNeedsCostCentre = m_fanOut[0] < 3;

    // One object is refilled for each call, so a visitor must copy what it wants to keep.
    Account account;
    char code[64];
    char name[160];
    auto emit = [&](int level, const char *word, bool needsCostCentre) {
        account.code = code;
        account.needsCostCentre = needsCostCentre;
        std::snprintf(name, sizeof name, "%s %s", word, code);
        account.name = level == 1 ? std::string(word) : std::string(name);
        account.level = level;
        visitor(account);
    };

    std::int64_t level4Index = 0;
    for (int a = 1; a <= m_fanOut[0]; ++a) {
        std::snprintf(code, sizeof code, "%d", a);
        emit(1, topNames[a - 1], false);
        // Numbers 3 to 5 are tied to the order of topNames.
        const bool topNeedsCostCentre = anyTopNeedsCostCentre || (a >= 3 && a <= 5);
        for (int b = 1; b <= m_fanOut[1]; ++b) {
            std::snprintf(code, sizeof code, "%d.%d", a, b);
            emit(2, pick(random, groupWords), false);
            for (int c = 1; c <= m_fanOut[2]; ++c) {
                std::snprintf(code, sizeof code, "%d.%d.%02d", a, b, c);
                emit(3, pick(random, groupWords), false);
                for (int d = 1; d <= m_fanOut[3]; ++d, ++level4Index) {
                    std::snprintf(code, sizeof code, "%d.%d.%02d.%03d", a, b, c, d);
                    emit(4, pick(random, groupWords), false);
                    const std::int64_t leaves = leavesEach + (level4Index < withOneMore ? 1 : 0);
                    for (std::int64_t e = 1; e <= leaves; ++e) {
                        std::snprintf(code, sizeof code, "%d.%d.%02d.%03d.%04d", a, b, c, d, int(e));
                        const bool needsCostCentre = topNeedsCostCentre && random.percent(85);
                        emit(5, pick(random, accountWords), needsCostCentre);
                    }
                }
            }
        }
    }
}

} // namespace gendata
