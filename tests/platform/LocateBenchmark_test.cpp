// How locate grows with the table: N searches over N rows, by the plain
// reading of the rows (the reference) and by the dataset's locate. Run by
//   build/tests/test_platform --gtest_also_run_disabled_tests --gtest_filter='*LocateGrowth*'

#include "Campos.h"
#include "ClientDataSet.h"
#include "Field.h"
#include "LocateReference.h"

#include <gtest/gtest.h>

#include <QElapsedTimer>

#include <algorithm>
#include <cstdio>
#include <functional>
#include <random>

using namespace plat;
using testsupport::fd;

namespace {

// N rows with one code each ("3.3.90.00001" ...), in an order of their own.
void fill(ClientDataSet &ds, int n)
{
    ds.fieldDefs() = {fd("ID", FieldType::Integer), fd("COD", FieldType::String, 30),
                      fd("CONTA", FieldType::String, 30), fd("VALOR", FieldType::Float)};
    ds.setLogChanges(false);
    ds.createDataSet();
    std::vector<int> order(static_cast<size_t>(n));
    for (int i = 0; i < n; ++i)
        order[size_t(i)] = i;
    std::shuffle(order.begin(), order.end(), std::mt19937(7));
    for (int i : order) {
        ds.append();
        ds.fieldByName("ID")->setAsInteger(i);
        ds.fieldByName("COD")->setAsString(
            QStringLiteral("3.3.90.%1").arg(i, 5, 10, QLatin1Char('0')));
        ds.fieldByName("VALOR")->setValue(0.0);
        ds.post();
    }
}

struct Pattern
{
    const char *name;
    bool ordered; // the table in code order
    LocateOptions opts;
    bool edits; // each row found is edited and posted
};

// Runs the searches one way; returns the IDs found, in search order.
std::vector<int> run(int n, const Pattern &p, bool reference, qint64 &ms)
{
    ClientDataSet ds(QStringLiteral("cdsBench"));
    fill(ds, n);
    if (p.ordered)
        ds.setIndexFieldNames("COD");
    std::vector<QString> keys;
    for (int i = 0; i < n; ++i)
        keys.push_back(QStringLiteral("3.3.90.%1").arg((i * 7919) % n, 5, 10, QLatin1Char('0')));
    std::vector<int> found;
    found.reserve(keys.size());
    QElapsedTimer timer;
    timer.start();
    for (const QString &k : keys) {
        bool at = false;
        if (reference) {
            const int row = testsupport::referenceRow(ds, "COD", {k}, p.opts);
            if (row >= 0)
                ds.setRecNo(row + 1);
            at = row >= 0;
        } else {
            at = ds.locate("COD", {k}, p.opts);
        }
        found.push_back(at ? ds.fieldByName("ID")->asInteger() : -1);
        if (at && p.edits) {
            ds.edit();
            ds.fieldByName("CONTA")->setAsString(k);
            ds.fieldByName("VALOR")->setValue(ds.fieldByName("VALOR")->asFloat() + 1);
            ds.post();
        }
    }
    ms = timer.elapsed();
    return found;
}

} // namespace

TEST(LocateGrowth, DISABLED_SearchesOverGrowingTables)
{
    const Pattern patterns[] = {
        {"código exato, tabela sem índice, cada linha achada alterada", false, {}, true},
        {"começo do código sem caixa, tabela pela ordem do código, alterada",
         true,
         {true, true},
         true},
        {"começo do código, tabela sem índice, só leitura", false, {false, true}, false},
    };
    for (const Pattern &p : patterns) {
        std::printf("%s\n", p.name);
        for (int n : {2000, 4000, 8000, 16000}) {
            qint64 refMs = 0, ms = 0;
            const std::vector<int> ref = run(n, p, true, refMs);
            const std::vector<int> got = run(n, p, false, ms);
            EXPECT_EQ(got, ref) << p.name << ", " << n << " linhas";
            std::printf("  %5d buscas em %5d linhas: leitura linha a linha %6lld ms, locate %4lld "
                        "ms\n",
                        n, n, static_cast<long long>(refMs), static_cast<long long>(ms));
            std::fflush(stdout);
        }
    }
}
