#pragma once

#include <QString>
#include <QtGlobal>

namespace testsupport {

// The Firebird server that the test command starts for its run
// (scripts/firebird-server.sh), as the environment describes it.
struct ServidorTeste
{
    QString endereco; // "127.0.0.1/<port>"; empty when the run has none
    QString pasta;    // a folder the server creates its databases in
    QString falha;    // why the server the run should have could not start

    static ServidorTeste doAmbiente()
    {
        return {qEnvironmentVariable("SIOPS_TEST_SERVER"),
                qEnvironmentVariable("SIOPS_TEST_SERVER_DIR"),
                qEnvironmentVariable("SIOPS_TEST_SERVER_FALHA")};
    }
};

} // namespace testsupport

// The server of the run, for a test that needs one: fails the test with the
// reason when the server could not start, and skips it when the run started
// none (a plain ctest, or the test command with SIOPS_SEM_SERVIDOR=1).
#define SIOPS_EXIGE_SERVIDOR(s)                                                                    \
    do {                                                                                           \
        if (!(s).falha.isEmpty())                                                                  \
            GTEST_FAIL() << (s).falha.toStdString();                                               \
        if ((s).endereco.isEmpty())                                                                \
            GTEST_SKIP() << "sem servidor Firebird de teste (SIOPS_TEST_SERVER)";                  \
    } while (false)
