#pragma once

#include "JanelasFixture.h"

#include "CatalogoSIOPS.h"
#include "DataSetModel.h"
#include "Field.h"
#include "ULista.h"
#include "URelacionar.h"

#include <QApplication>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QTableView>

#include <gtest/gtest.h>

// Two exercises of a municipality of MG (2025 and 2026) with revenue records,
// the expense elements of health spending and budget deductions, some of
// them related to a SIOPS line, some not, some to a line the catalogue does
// not have; the SIOPS catalogues of db/tabdef.
//
// MG leaves out the revenue codes beginning 91, 92, 93, 95, 96, 98 and 99.
// Revenue of 2025 in CODRE order (the editor's order):
//   105 1118.01.1.1     IPTU                  null
//   101 1718.01.2.1     FPM                   null
//   102 1718.01.2.1.01  FPM COTA MENSAL       null
//   103 1718.01.2.1.02  FPM DEZEMBRO          17180151
//   104 1718.03.1.1     SUS MANUTENCAO        17180311
//   106 1728.01.1.1     ICMS                  99999999 (no catalogue line)
// (107 9510.00.0.0 is left out by the state, 108 is extra-budget.)
// Expense elements of 2025 used by health records (function 10, not extra):
//   339030 MATERIAL DE CONSUMO null; 33903001 GENEROS ALIMENTICIOS null;
//   33903002 MATERIAL HOSPITALAR 3390390000; 339039 SERVICOS PJ 3390390000;
//   449052 EQUIPAMENTOS 4490520000.
// (319011 is only on an extra-budget record, 339036 only outside health.)
struct FixtureRelacionar : JanelasFixture
{
    using Pagina = TdmRelacionar::Pagina;

    static QString dados2025()
    {
        return QStringLiteral(R"(
INSERT INTO RECDIS (FICHA, CODRE, NOME, EXTRA, CONTA_SIOPS_2016) VALUES (101, '1718.01.2.1', 'FPM', 'N', NULL);
INSERT INTO RECDIS (FICHA, CODRE, NOME, EXTRA, CONTA_SIOPS_2016) VALUES (102, '1718.01.2.1.01', 'FPM COTA MENSAL', 'N', NULL);
INSERT INTO RECDIS (FICHA, CODRE, NOME, EXTRA, CONTA_SIOPS_2016) VALUES (103, '1718.01.2.1.02', 'FPM DEZEMBRO', 'N', '17180151');
INSERT INTO RECDIS (FICHA, CODRE, NOME, EXTRA, CONTA_SIOPS_2016) VALUES (104, '1718.03.1.1', 'SUS MANUTENCAO', 'N', '17180311');
INSERT INTO RECDIS (FICHA, CODRE, NOME, EXTRA, CONTA_SIOPS_2016) VALUES (105, '1118.01.1.1', 'IPTU', 'N', NULL);
INSERT INTO RECDIS (FICHA, CODRE, NOME, EXTRA, CONTA_SIOPS_2016) VALUES (106, '1728.01.1.1', 'ICMS', 'N', '99999999');
INSERT INTO RECDIS (FICHA, CODRE, NOME, EXTRA, CONTA_SIOPS_2016) VALUES (107, '9510.00.0.0', 'DEDUCAO FUNDEB', 'N', NULL);
INSERT INTO RECDIS (FICHA, CODRE, NOME, EXTRA, CONTA_SIOPS_2016) VALUES (108, '1999.99.0.0', 'EXTRAORCAMENTARIA', 'S', NULL);
INSERT INTO RECTAB (CODRE, NOME, NOMRE) SELECT CODRE, NOME, NOME FROM RECDIS;
INSERT INTO TABCATEC (CATEC, NOME, CONTA_SIOPS_2016) VALUES ('339030', 'Material de Consumo', NULL);
INSERT INTO TABCATEC (CATEC, NOME, CONTA_SIOPS_2016) VALUES ('33903001', 'Generos Alimenticios', NULL);
INSERT INTO TABCATEC (CATEC, NOME, CONTA_SIOPS_2016) VALUES ('33903002', 'Material Hospitalar', '3390390000');
INSERT INTO TABCATEC (CATEC, NOME, CONTA_SIOPS_2016) VALUES ('339039', 'Servicos PJ', '3390390000');
INSERT INTO TABCATEC (CATEC, NOME, CONTA_SIOPS_2016) VALUES ('449052', 'Equipamentos', '4490520000');
INSERT INTO TABCATEC (CATEC, NOME, CONTA_SIOPS_2016) VALUES ('319011', 'Vencimentos', NULL);
INSERT INTO TABCATEC (CATEC, NOME, CONTA_SIOPS_2016) VALUES ('339036', 'Servicos PF', NULL);
INSERT INTO DESDIS (FICHA, CATEC, FONTE_STN, FUNCAO, SUBFUNCAO, MODALIDADE, EXTRA) VALUES (301, '339030', '1.500', '10', '301', 90, 'N');
INSERT INTO DESDIS (FICHA, CATEC, FONTE_STN, FUNCAO, SUBFUNCAO, MODALIDADE, EXTRA) VALUES (302, '33903001', '1.500', '10', '301', 90, 'N');
INSERT INTO DESDIS (FICHA, CATEC, FONTE_STN, FUNCAO, SUBFUNCAO, MODALIDADE, EXTRA) VALUES (303, '33903002', '1.500', '10', '302', 90, 'N');
INSERT INTO DESDIS (FICHA, CATEC, FONTE_STN, FUNCAO, SUBFUNCAO, MODALIDADE, EXTRA) VALUES (304, '339039', '1.600', '10', '302', 90, 'N');
INSERT INTO DESDIS (FICHA, CATEC, FONTE_STN, FUNCAO, SUBFUNCAO, MODALIDADE, EXTRA) VALUES (305, '449052', '1.600', '10', '302', 90, 'N');
INSERT INTO DESDIS (FICHA, CATEC, FONTE_STN, FUNCAO, SUBFUNCAO, MODALIDADE, EXTRA) VALUES (306, '319011', '1.500', '10', '301', 90, 'S');
INSERT INTO DESDIS (FICHA, CATEC, FONTE_STN, FUNCAO, SUBFUNCAO, MODALIDADE, EXTRA) VALUES (307, '339036', '1.500', '04', '122', 90, 'N');
)");
    }

    // The next exercise: its own relationships and the budget deductions
    // of FUNDEB (9510...) that the deduction page relates.
    //   Revenue: 201 1118.01.1.1 IPTU 11180111; 202 1718.01.2.1 FPM null.
    //   Expense: 339030 null; 449052 4490520000.
    //   Deductions (CODRE_REF order): 9510.01 (of 201) null,
    //   9510.02 (of 202) 49510000, 9510.03 (of 202) 49000000 (a title).
    static QString dados2026()
    {
        return QStringLiteral(R"(
INSERT INTO RECDIS (FICHA, CODRE, NOME, EXTRA, CONTA_SIOPS_2016) VALUES (201, '1118.01.1.1', 'IPTU', 'N', '11180111');
INSERT INTO RECDIS (FICHA, CODRE, NOME, EXTRA, CONTA_SIOPS_2016) VALUES (202, '1718.01.2.1', 'FPM', 'N', NULL);
INSERT INTO RECTAB (CODRE, NOME, NOMRE) SELECT CODRE, NOME, NOME FROM RECDIS;
INSERT INTO TABCATEC (CATEC, NOME, CONTA_SIOPS_2016) VALUES ('339030', 'Material de Consumo', NULL);
INSERT INTO TABCATEC (CATEC, NOME, CONTA_SIOPS_2016) VALUES ('449052', 'Equipamentos', '4490520000');
INSERT INTO DESDIS (FICHA, CATEC, FONTE_STN, FUNCAO, SUBFUNCAO, MODALIDADE, EXTRA) VALUES (401, '339030', '1.500', '10', '301', 90, 'N');
INSERT INTO DESDIS (FICHA, CATEC, FONTE_STN, FUNCAO, SUBFUNCAO, MODALIDADE, EXTRA) VALUES (402, '449052', '1.600', '10', '302', 90, 'N');
INSERT INTO RECORC_DEDUCOES (PK_RECORC_DEDUCOES, FICHA, CODRE, CODRE_REF, VALOR, CONTA_SIOPS) VALUES (1, 201, '1118.01.1.1', '9510.01', 10, NULL);
INSERT INTO RECORC_DEDUCOES (PK_RECORC_DEDUCOES, FICHA, CODRE, CODRE_REF, VALOR, CONTA_SIOPS) VALUES (2, 202, '1718.01.2.1', '9510.02', 20, '49510000');
INSERT INTO RECORC_DEDUCOES (PK_RECORC_DEDUCOES, FICHA, CODRE, CODRE_REF, VALOR, CONTA_SIOPS) VALUES (3, 202, '1718.01.2.1', '9510.03', 30, '49000000');
INSERT INTO RECORC_DEDUCOES (PK_RECORC_DEDUCOES, FICHA, CODRE, CODRE_REF, VALOR, CONTA_SIOPS) VALUES (4, 202, '1718.01.2.1', '9710.01', 40, NULL);
)");
    }

    std::unique_ptr<TFRelacionar> janela;

    void preparaBases(bool seguinte = true)
    {
        plat::formatSettings().shortDateFormat = QStringLiteral("dd/MM/yyyy");
        inst.criaExercicio(2025, {dados2025()});
        if (seguinte)
            inst.criaExercicio(2026, {dados2026()});
        copiaCatalogos();
        mod = std::make_unique<Tdm>();
    }

    // The editor as the main window opens it, shown.
    TFRelacionar &abre(Pagina pagina, bool botoes = true)
    {
        janela = std::make_unique<TFRelacionar>();
        janela->Prepara(QStringLiteral("Relacionamento"), pagina, botoes);
        janela->show();
        return *janela;
    }

    void TearDown() override
    {
        janela.reset();
        TFRelacionar::saida = nullptr;
        TFRelacionar::exibeLista = nullptr;
        JanelasFixture::TearDown();
    }

    void sqlSeguinte(const QString &comandos)
    {
        testsupport::exec(inst.caminhoExercicio(2026), comandos);
    }

    // A dataset's rows as they are now, its fields joined: "F1 F2 ...".
    static QStringList linhasDe(plat::ClientDataSet &cds, const QStringList &campos)
    {
        QStringList r;
        const auto marca = cds.bookmark();
        for (cds.first(); !cds.eof(); cds.next()) {
            QStringList cols;
            for (const QString &c : campos) {
                const plat::Field *f = cds.fieldByName(c);
                cols << (f->isNull() ? QStringLiteral("null") : f->asString());
            }
            r << cols.join(QLatin1Char(' '));
        }
        cds.gotoBookmark(marca);
        return r;
    }

    static void escreve(const QString &caminho, const QByteArray &bytes)
    {
        QFile f(caminho);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
        ASSERT_EQ(f.write(bytes), bytes.size());
    }

    static void tecla(QWidget *w, int qual)
    {
        QKeyEvent ev(QEvent::KeyPress, qual, Qt::NoModifier);
        QApplication::sendEvent(w, &ev);
    }

    // The codes the pick list shows, in its order.
    static QStringList codigosDaLista(TFLista &l)
    {
        QStringList r;
        for (int i = 0; i < l.modelo->rowCount(); ++i)
            r << l.modelo->index(i, 0).data().toString();
        return r;
    }

    // What the pick list showed when the editor opened it.
    struct ListaVista
    {
        QString preset; // edCodigo as the editor set it
        QString titulo; // pNome
        QString status; // lblStatus
        QStringList mostrados;
    };

    // Answers the pick list: filters it by the code typed (when given) and
    // picks the line of that code; what it showed first goes to vista.
    void escolheNaLista(const QString &filtro, const QString &codigo, ListaVista *vista = nullptr)
    {
        TFRelacionar::exibeLista = [filtro, codigo, vista](TFLista &l) {
            if (vista)
                *vista = {l.edCodigo->text(), l.pNome->text(), l.lblStatus->text(), {}};
            l.show();
            if (vista)
                vista->mostrados = codigosDaLista(l);
            if (!filtro.isNull())
                l.edCodigo->setText(filtro);
            const int linha = int(codigosDaLista(l).indexOf(codigo));
            EXPECT_GE(linha, 0) << codigo.toStdString();
            l.DBGrid1->selectRow(linha);
            l.btnOK->click();
            return l.result();
        };
    }
};
