#pragma once

// An exercise database built from the project's scripts for one entity of a
// state and exercise, on which the funding-source catalogues are written
// through the registration-rules object, and read back. The message boxes
// go to a scripted service for the fixture's life.
//
//   CatalogoBase b("CE", 2023);
//   b.sql("INSERT INTO FONRO (FONRO, DESCRICAO) VALUES (1, 'x');");
//   EXPECT_TRUE(b.atualiza());              // ATUALIZA_FONTES, true: no failure
//   EXPECT_EQ(b.conta("FONRO"), 12);
//   auto r = b.linhas("SELECT FONRO, DESCRICAO FROM FONRO ORDER BY FONRO");

#include "DbFixture.h"
#include "Messages.h"
#include "SqlConnection.h"
#include "SqlQuery.h"
#include "Verificacoes_Cadastro.h"

#include <QString>
#include <QStringList>

#include <memory>
#include <vector>

class CatalogoBase
{
public:
    // entidade: the entity number of the CADCLI row (column DB); the object
    // is created with entity number -1 unless objeto() is given one.
    CatalogoBase(const QString &uf, int exercicio, int entidade = 1)
    {
        db = testsupport::createDatabase(dir.file("ZELT.FDB"), {QStringLiteral("exercicio.sql")});
        sql(QStringLiteral("INSERT INTO VERSAO VALUES (15500);"
                           "INSERT INTO CADCLI (MEXER, EST, CGC, PCASP, DB) VALUES "
                           "('%1', '%2', '11.111.111/0001-11', 'S', %3);")
                .arg(exercicio)
                .arg(uf)
                .arg(entidade));
        plat::setMessageService(&mensagens);
    }
    ~CatalogoBase() { plat::setMessageService(nullptr); }
    CatalogoBase(const CatalogoBase &) = delete;
    CatalogoBase &operator=(const CatalogoBase &) = delete;

    // Statements separated by ';' (a script).
    void sql(const QString &script) { testsupport::exec(db, script); }

    std::unique_ptr<TVerificacoesCadastro> objeto(int entidade = -1, bool planoPadrao = false)
    {
        return std::make_unique<TVerificacoesCadastro>(
            nullptr, QString(), db, dir.file("PCASP.FDB"), planoPadrao, entidade);
    }

    // ATUALIZA_FONTES on a new object: its answer; erros holds Erros() and
    // mensagens the boxes shown.
    bool atualiza(int entidade = -1)
    {
        auto v = objeto(entidade);
        const bool ok = v->ATUALIZA_FONTES();
        erros = v->Erros();
        return ok;
    }

    // The rows of a select, each as the texts of its columns (null: empty).
    std::vector<QStringList> linhas(const QString &select)
    {
        auto c = testsupport::connectTo(db, QStringLiteral("WIN1252"));
        plat::SqlQuery q(c.get());
        q.setSql(select);
        q.open();
        std::vector<QStringList> r;
        for (; !q.eof(); q.next()) {
            QStringList l;
            for (int i = 0; i < q.fieldCount(); ++i)
                l << q.field(i)->asString();
            r.push_back(l);
        }
        return r;
    }

    // The first column of a select.
    QStringList coluna(const QString &select)
    {
        QStringList r;
        for (const QStringList &l : linhas(select))
            r << l.value(0);
        return r;
    }

    int conta(const QString &tabela, const QString &where = QString())
    {
        return coluna(QStringLiteral("SELECT COUNT(*) FROM ") + tabela +
                      (where.isEmpty() ? QString() : QStringLiteral(" WHERE ") + where))
            .value(0)
            .toInt();
    }

    testsupport::TempDir dir;
    QString db;
    plat::ScriptedMessageService mensagens;
    QString erros;
};
