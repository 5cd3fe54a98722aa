#pragma once

#include "DbFixture.h"
#include "FormatSettings.h"
#include "ReportFiles.h"

#include <QStringList>

#include <gtest/gtest.h>

namespace testsupport {

// Sets the user's separators while it lives and puts the old ones back.
class Separadores
{
public:
    Separadores(QChar decimal, QChar milhar)
        : m_antes(plat::formatSettings())
    {
        plat::formatSettings().decimalSeparator = decimal;
        plat::formatSettings().thousandSeparator = milhar;
    }
    ~Separadores() { plat::formatSettings() = m_antes; }
    Separadores(const Separadores &) = delete;
    Separadores &operator=(const Separadores &) = delete;

private:
    plat::FormatSettings m_antes;
};

// A report written as on a Brazilian desktop (decimal comma, thousands dot)
// into a scratch folder; the files the program asks to open are caught in
// m_opened instead of opened.
class RelatorioTeste : public ::testing::Test
{
protected:
    void SetUp() override
    {
        rpt::setOpenFileHook([this](const QString &path) { m_opened << path; });
    }
    void TearDown() override { rpt::setOpenFileHook({}); }

    Separadores m_separadores{QLatin1Char(','), QLatin1Char('.')};
    TempDir m_dir;
    QStringList m_opened;
};

} // namespace testsupport
