#pragma once

#include "Application.h"
#include "BaseDados.h"
#include "DbFixture.h"
#include "FormatSettings.h"
#include "Instalacao.h"
#include "Messages.h"
#include "Report.h"
#include "TelaGravada.h"
#include "UdmGeraBimestral.h"
#include "UdmSIOPS.h"
#include "funcoes.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <map>
#include <memory>
#include <vector>

namespace testsupport {

inline QString textoDe(const QString &caminho)
{
    QFile f(caminho);
    if (!f.open(QIODevice::ReadOnly))
        throw std::runtime_error("missing file " + caminho.toStdString());
    return QString::fromUtf8(f.readAll());
}

inline QString pastaTestes()
{
    return QStringLiteral(SIOPS_SOURCE_DIR "/tests/siops/");
}

// Every import file of a folder, by name.
inline std::map<QString, QByteArray> arquivosDe(const QString &pasta)
{
    std::map<QString, QByteArray> m;
    QDirIterator it(pasta, {QStringLiteral("*.IMPT")}, QDir::Files);
    while (it.hasNext()) {
        const QString c = it.next();
        QFile f(c);
        f.open(QIODevice::ReadOnly);
        m[QFileInfo(c).fileName()] = f.readAll();
    }
    return m;
}

// A value with its type: a decimal as its exact digits, a double to the
// last bit.
inline QString valorExato(const plat::Variant &v)
{
    switch (v.type()) {
    case plat::Variant::Type::Decimal:
        return QStringLiteral("dec ") + v.exactDecimal().toPlainString();
    case plat::Variant::Type::Double:
        return QStringLiteral("dbl ") + QString::number(v.toDouble(), 'g', 17);
    default:
        return QStringLiteral("%1 ").arg(int(v.type())) + v.toString();
    }
}

// Every value of a dataset, row by row in its current order, each with its
// type.
inline std::vector<QStringList> linhasDe(plat::ClientDataSet &cds)
{
    std::vector<QStringList> linhas;
    if (!cds.active())
        return linhas;
    for (cds.first(); !cds.eof(); cds.next()) {
        QStringList l;
        for (int i = 0; i < cds.fieldCount(); ++i)
            l << cds.field(i)->fieldName() + QLatin1Char('=') + valorExato(cds.field(i)->value());
        linhas.push_back(l);
    }
    return linhas;
}

// Every value of a report's rows, each with its field and type.
inline std::vector<QStringList> linhasDe(const rpt::Report &r)
{
    std::vector<QStringList> linhas;
    const QStringList campos = r.fieldNames();
    for (int i = 0; i < r.rowCount(); ++i) {
        QStringList l;
        for (const QString &c : campos)
            l << c + QLatin1Char('=') + valorExato(r.value(i, c));
        linhas.push_back(l);
    }
    return linhas;
}

// The loaded figures and the in-memory tables a run leaves behind.
inline std::map<QString, std::vector<QStringList>> tabelasDe(TdmGeraBimestral &g)
{
    std::map<QString, std::vector<QStringList>> t;
    for (plat::ClientDataSet *c : {&g.cdsReceita,
                                   &g.cdsReceitaSEG,
                                   &g.cdsDespesa,
                                   &g.cdsDespesaSEG,
                                   &g.cdsRestos,
                                   &g.cdsDispCaixa,
                                   &g.cdsGeraArquivoRECEITA,
                                   &g.cdsGeraArquivoDESPESA,
                                   &g.cdsGeraArquivoRAPCancelados,
                                   &g.cdsGeraArquivoRAPNaoCumprido,
                                   &g.cdsGeraArquivoDispCaixa,
                                   &g.cdsGeraArquivoFonteCons,
                                   &g.cdsGeraArquivoRAPInscritos,
                                   &g.cdsGeraArquivoRAPPagos,
                                   &g.cdsGeraArquivoRAPCancelPres,
                                   &g.cdsRAPCancelados,
                                   &g.cdsRAPNaoCumprido,
                                   &g.cdsFonteCons,
                                   &g.cdsRAPInscritos,
                                   &g.cdsRAPPagos,
                                   &g.cdsRAPCancelPres})
        t[c->name()] = linhasDe(*c);
    return t;
}

// Where two runs' tables differ: the table, the row and both rows; empty
// when every value is alike.
inline QStringList diferencasEntre(const std::map<QString, std::vector<QStringList>> &a,
                                   const std::map<QString, std::vector<QStringList>> &b)
{
    QStringList d;
    for (const auto &[nome, linhasA] : a) {
        const auto it = b.find(nome);
        const std::vector<QStringList> vazia;
        const std::vector<QStringList> &linhasB = it == b.end() ? vazia : it->second;
        if (linhasA.size() != linhasB.size())
            d << QStringLiteral("%1: %2 rows against %3")
                     .arg(nome)
                     .arg(linhasA.size())
                     .arg(linhasB.size());
        for (size_t r = 0; r < std::min(linhasA.size(), linhasB.size()); ++r)
            if (linhasA[r] != linhasB[r])
                d << QStringLiteral("%1 row %2\n  - %3\n  + %4")
                         .arg(nome)
                         .arg(r)
                         .arg(linhasA[r].join(QLatin1Char(' ')), linhasB[r].join(QLatin1Char(' ')));
    }
    return d;
}

// An installation with the generation fixture: the exercise (2025 unless
// another is given, with data/fixture_<year>.sql) and, when asked, the next
// one (data/fixture_<year + 1>.sql), built from db/exercicio.sql, the SIOPS
// catalogues of db/tabdef in its TABDEF folder, and the main data module.
struct GeracaoFixture : ::testing::Test
{
    GeracaoFixture() = default;
    explicit GeracaoFixture(int ano)
        : inst(ano)
    {}

    Instalacao inst{2025};
    plat::ScriptedMessageService msgs;
    plat::ScopedMessageService guard{&msgs};
    plat::FormatSettings antes = plat::formatSettings();
    // The engines the main data module is given (none unless a test
    // registers them), and the module.
    ServicosDados servicosDados;
    std::unique_ptr<Tdm> mod;
    TelaGravada tela;
    TempDir saida;
    // The window's "Imprimir Relatórios" and the report module it was given.
    bool imprimirRelatorios = false;
    FabricaRelatorioGeracao fabricaRelatorio;

    void prepara(const QString &uf, bool seguinte, const QString &siopsFonte = QStringLiteral("N"))
    {
        plat::formatSettings().shortDateFormat = QStringLiteral("dd/MM/yyyy");
        const auto dados = [](int ano) {
            return textoDe(pastaTestes() + QStringLiteral("data/fixture_%1.sql").arg(ano));
        };
        const QString exercicio = inst.criaExercicio(inst.ano(), {dados(inst.ano())});
        exec(
            exercicio,
            QStringLiteral("UPDATE CADCLI SET EST = '%1', SIOPS_FONTE = '%2'").arg(uf, siopsFonte));
        if (seguinte)
            inst.criaExercicio(inst.ano() + 1, {dados(inst.ano() + 1)});
        copiaCatalogos();
        mod = std::make_unique<Tdm>(servicosDados);
    }

    // The demo data of db/demo for 2025 and 2026 instead of the fixture.
    void preparaDemo()
    {
        for (int ano : {2025, 2026}) {
            QDir().mkpath(inst.raizDados() + QStringLiteral("ARQ%1").arg(ano));
            QString demo = readScript(QStringLiteral("demo/exercicio.sql"));
            demo.replace(QStringLiteral(":ANO"), QString::number(ano));
            createDatabase(inst.caminhoExercicio(ano), {QStringLiteral("exercicio.sql"), demo});
        }
        copiaCatalogos();
        mod = std::make_unique<Tdm>(servicosDados);
    }

    void copiaCatalogos()
    {
        for (const char *nome : {"SIOPS_RECEITA_2021.XML", "SIOPS_DESPESA_2023.XML",
                                 "SIOPS_DESPESA_2018.XML", "SIOPS_RECEITA_2016.XML"}) {
            const QString n = QString::fromLatin1(nome);
            QFile::remove(inst.pastaTabdef() + n);
            QFile::copy(QStringLiteral(SIOPS_SOURCE_DIR "/db/tabdef/") + n, inst.pastaTabdef() + n);
        }
    }

    // The request the window makes for bimester b of the exercise, into
    // `saida`, with the engine showing its progress on `tela`. A context of
    // its own reads the exercise first, as the window's does.
    PedidoGeracao preencha(TdmGeraBimestral &g, int b)
    {
        g.tela = &tela;
        const TdmSIOPS contexto;
        return PedidoGeracao::DoPrograma(Bimestre(b, AnoExercicio()), saida.path());
    }

    // A run ended as the generation window ends one: the box of success,
    // then the bimester's reports when asked.
    ResultadoGeracao gera(TdmGeraBimestral &g, const PedidoGeracao &p)
    {
        ResultadoGeracao r = g.CALCULA_ARQUIVO(p);
        if (!r.ok())
            return r;
        MensagemOK(QStringLiteral("Arquivos Gerados Com Sucesso!"), plat::MsgDlgType::Information);
        if (imprimirRelatorios && fabricaRelatorio)
            ImprimeRelatoriosGeracao(*fabricaRelatorio(), p.bimestre);
        return r;
    }

    // Bimester b generated with the statements per line (the reference)
    // into pastas[0], then with the grouped ones into pastas[1]; each run's
    // tables, and a failure where the two differ in any value.
    std::array<std::map<QString, std::vector<QStringList>>, 2> geraDeCadaForma(int b,
                                                                               TempDir pastas[2])
    {
        std::array<std::map<QString, std::vector<QStringList>>, 2> tabelas;
        const TdmGeraBimestral::Carga cargas[2] = {TdmGeraBimestral::Carga::UmaConsultaPorLinha,
                                                   TdmGeraBimestral::Carga::UmaConsultaPorTabela};
        for (int i = 0; i < 2; ++i) {
            TdmGeraBimestral g;
            PedidoGeracao p = preencha(g, b);
            p.caminho = pastas[i].path();
            g.carga = cargas[i];
            msgs.clear();
            const FalhaGeracao f = gera(g, p).falha;
            EXPECT_EQ(f.tipo, FalhaGeracao::Nenhuma) << f.texto.toStdString();
            EXPECT_EQ(msgs.texts().join(QLatin1Char('\n')).toStdString(),
                      "Arquivos Gerados Com Sucesso!");
            tabelas[size_t(i)] = tabelasDe(g);
        }
        const QStringList diferencas = diferencasEntre(tabelas[0], tabelas[1]);
        EXPECT_TRUE(diferencas.isEmpty()) << diferencas.join(QLatin1Char('\n')).toStdString();
        return tabelas;
    }

    void TearDown() override
    {
        mod.reset();
        plat::formatSettings() = antes;
        plat::Application::setExceptionHandler(nullptr);
    }
};

} // namespace testsupport
