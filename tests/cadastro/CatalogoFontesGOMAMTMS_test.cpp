// The steps of GO, MA, MT and MS that write a court's list whole: the keys
// of each, read from the list as the court's table gives it (not from what
// the sections write), checked against the count, ends and marker of the
// step; their texts and flags; and the same on a real exercise database,
// where a second run finds the markers and a block failing half-way leaves
// nothing of itself.

#include "CatalogoBase.h"
#include "ExecucaoGravada.h"
#include "ListasTribunal.h"
#include "RegrasFonte.h"

#include <gtest/gtest.h>

#include <algorithm>

using catalogo::Gravador;

namespace {

// The courts' lists as their tables give them.
const QString kGOCodigos2021 = "0-6, 8, 10, 12-32, 50, 51, 58, 70-86, 89-94";
// Application groups: the list up to 2019, and 81 (2020), and 82-84 (2021).
const QString kGOGrupos2021 = "0, 2-17, 19-21, 23-25, 27-29, 31, 32, 36, 37, 49-53, 56-65, 71-80"
                              ", 81, 82-84";
const QString kS22 = "500, 501, 540-544, 550-553, 569-576, 599-604, 621, 622, 631-636, 659-661, "
                     "665, 669, 700-711, 715-718, 749-761, 799-803, 860-862, 869, 880, 898, 899";
const QString kMT2023 = "0, 600-605, 609, 700, 701, 750, 800-804, 901, 1001000, 1002000, 1070000, "
                        "1111000, 1121000, 2111000, 2121000, 3110000, 3110800, 3120000, 3120800, "
                        "3210000, 3220000";
const QString kMT2024 = "0, 600-603, 605, 609, 699-701, 750, 800-804, 901, 1001000, 1001750, "
                        "1002000, 1002750, 1070000, 1111000, 1121000, 2111000, 2121000, 3110000, "
                        "3110800, 3120000, 3120800, 3210000, 3220000";
const QString kMSCodigos2019 =
    "0-5, 10, 12-34, 41-44, 47, 48, 50, 51, 54, 60, 61, 70, 71, 80-82, 84-86, 88-94";
const QString kMSGrupos2021 = "0, 2-7, 18, 19, 21, 23-25, 27-29, 31, 32, 36-53, 56, 71, 72, "
                              "74-76, 83-87, 111, 121, 211, 212, 310-312, 334-341, 501, 502, 515";

const auto lista = listas_tribunal::codigos;

// MA 2022: S22 without 711, with 719, ascending.
QStringList gruposMA2022()
{
    QStringList r = lista(kS22, 3);
    r.removeOne("711");
    r << "719";
    r.sort();
    return r;
}

// MS 2021-2022: the groups ascending, "000" last.
QStringList gruposMS2021()
{
    QStringList r = lista(kMSGrupos2021, 3);
    r.move(0, int(r.size()) - 1);
    return r;
}

void roda(catalogo::Execucao &e)
{
    for (const catalogo::SecaoUF &s : catalogo::secoes())
        if (e.uf() == QLatin1String(s.uf))
            s.corpo(e);
}

std::vector<ChamadaGravada> grava(const char *uf, int ano, Gravador g)
{
    ExecucaoGravada e(uf, ano);
    roda(e);
    return e.de(g);
}

const ChamadaGravada &de(const std::vector<ChamadaGravada> &cs, const QString &chave)
{
    const auto i =
        std::find_if(cs.begin(), cs.end(), [&](const ChamadaGravada &c) { return c.a == chave; });
    if (i == cs.end())
        throw std::logic_error("sem a chave " + chave.toStdString());
    return *i;
}

// One step: the keys the list gives, and what the catalogue says of the
// step (count, first and last key, marker).
struct Passo
{
    const char *uf;
    int ano;
    Gravador g;
    QStringList esperadas;
    int linhas;
    const char *primeira;
    const char *ultima;
    const char *marcador; // may be null
};

const std::vector<Passo> &passos()
{
    using G = Gravador;
    const QStringList msCodigos = lista(kMSCodigos2019, 2);
    static const std::vector<Passo> r = {
        {"GO", 2021, G::GravaFoncodigo, lista(kGOCodigos2021, 2), 56, "00", "94", nullptr},
        {"GO", 2021, G::GravaVinculo, lista(kGOGrupos2021, 3), 59, "000", "084", nullptr},
        {"MA", 2022, G::GravaFongrupo, gruposMA2022(), 79, "500", "899", "717"},
        {"MT", 2023, G::GravaFonro, lista(kMT2023, 7), 30, "0000000", "3220000", nullptr},
        {"MT", 2024, G::GravaFonro, lista(kMT2024, 7), 32, "0000000", "3220000", nullptr},
        {"MT", 2030, G::GravaFonro, lista(kMT2024, 7), 32, "0000000", "3220000", nullptr},
        // Sub-part c every exercise, after b (2022) and before d (2020) and
        // e (2021), which list their rows themselves.
        {"MS", 2019, G::GravaFoncodigo, msCodigos, 56, "00", "94", "54"},
        {"MS", 2020, G::GravaFoncodigo, msCodigos + QStringList{"07", "65", "75", "76", "88", "68"},
         62, "00", "68", "54"},
        {"MS", 2021, G::GravaFoncodigo, msCodigos + QStringList{"18", "19", "47", "48", "52", "53"},
         62, "00", "53", "18"},
        {"MS", 2022, G::GravaFoncodigo, QStringList{"59", "62", "63", "64", "66"} + msCodigos, 61,
         "59", "94", "54"},
        // Sub-part h.
        {"MS", 2021, G::GravaVinculo, gruposMS2021(), 65, "002", "000", "036"},
        {"MS", 2022, G::GravaVinculo, gruposMS2021(), 65, "002", "000", "036"},
    };
    return r;
}

std::string nome(const Passo &p)
{
    return std::string(p.uf) + ' ' + std::to_string(p.ano) + ' ' + nomeDoGravador(p.g);
}

} // namespace

TEST(CatalogoFontesGOMAMTMS, PassosSaoAsListasDosTribunais)
{
    for (const Passo &p : passos()) {
        SCOPED_TRACE(nome(p));
        ExecucaoGravada e(p.uf, p.ano);
        roda(e);
        EXPECT_EQ(e.chaves(p.g), p.esperadas);
        // The list agrees with what the catalogue says of the step.
        ASSERT_EQ(int(p.esperadas.size()), p.linhas);
        EXPECT_EQ(p.esperadas.front(), p.primeira);
        EXPECT_EQ(p.esperadas.back(), p.ultima);
        if (p.marcador) {
            EXPECT_TRUE(p.esperadas.contains(p.marcador)) << p.marcador;
        }
    }
}

TEST(CatalogoFontesGOMAMTMS, AsListasSaoAsQueAsRegrasLeem)
{
    // The catalogue reads the same compiled list the registration rule
    // checks a value against: one copy of each court list.
    using Regra = bool (*)(const regras::Contexto &, const QString &);
    using Lista = const regras::Conjunto *(*)(const QString &, regras::Valor);
    const struct
    {
        const char *uf;
        int ano;
        Lista lista;
        Regra regra;
        int ate; // values checked: 0 to ate
    } casos[] = {
        {"GO", 2021, regras::listaCodigo, regras::VALIDA_CODIGO_FR, 999},
        // From 500 the GO rule accepts any group.
        {"GO", 2021, regras::listaVingrupo, regras::VERIFICA_GRUPO_VINCULO, 499},
        {"MA", 2022, regras::listaGrupo, regras::VALIDA_GRUPO_FR, 999},
        {"MS", 2019, regras::listaCodigo, regras::VALIDA_CODIGO_FR, 999},
        {"MS", 2021, regras::listaVingrupo, regras::VERIFICA_GRUPO_VINCULO, 999},
    };
    for (const auto &c : casos) {
        SCOPED_TRACE(std::string(c.uf) + ' ' + std::to_string(c.ano));
        const regras::Conjunto *lista = c.lista(c.uf, c.ano);
        ASSERT_NE(lista, nullptr);
        regras::Contexto contexto;
        contexto.uf = c.uf;
        contexto.exercicio = QString::number(c.ano);
        for (int v = 0; v <= c.ate; ++v)
            ASSERT_EQ(lista->contem(v), c.regra(contexto, QString::number(v))) << v;
    }
    EXPECT_EQ(regras::listaCodigo("SP", 2021), nullptr);
    EXPECT_EQ(regras::listaGrupo("MA", 2021), nullptr);
}

TEST(CatalogoFontesGOMAMTMS, TextosEMarcasDosPassos)
{
    // GO 2021: codes "P"/"N"; the court's texts of "00" and "000" only.
    const auto goCodigos = grava("GO", 2021, Gravador::GravaFoncodigo);
    for (const auto &c : goCodigos) {
        EXPECT_EQ(c.b + c.d, "PN") << c.a.toStdString();
        EXPECT_EQ(c.simplesEm(2), c.a != "00") << c.a.toStdString();
    }
    EXPECT_EQ(de(goCodigos, "00").c, "Recursos Ordinários");
    const auto goGrupos = grava("GO", 2021, Gravador::GravaVinculo);
    for (const auto &c : goGrupos) {
        EXPECT_EQ(c.simplesEm(1), c.a != "000") << c.a.toStdString();
        EXPECT_TRUE(c.c.isEmpty() && c.d.isEmpty() && c.e.isEmpty());
    }
    EXPECT_EQ(de(goGrupos, "000").b, "Recur. não referentes aos outros códigos");

    // MA 2022: blank FONTIPO; "500" in the court's words; the marker "717"
    // with a real text the probe finds; "719", not a national group of 2022,
    // a plain one.
    const auto ma = grava("MA", 2022, Gravador::GravaFongrupo);
    for (const auto &c : ma)
        EXPECT_TRUE(c.b.isEmpty()) << c.a.toStdString();
    EXPECT_EQ(de(ma, "500").c, "Recursos não vinculados de Impostos");
    EXPECT_FALSE(de(ma, "500").simplesEm(2));
    EXPECT_TRUE(de(ma, "717").c.toUpper().contains("FINANCEIRA"));
    EXPECT_FALSE(de(ma, "717").simplesEm(2));
    EXPECT_TRUE(de(ma, "719").simplesEm(2));

    // MT from 2023: the court's text of "0000000" only.
    for (int ano : {2023, 2024}) {
        const auto mt = grava("MT", ano, Gravador::GravaFonro);
        EXPECT_EQ(mt.front().b, "Sem código de acompanhamento");
        for (const auto &c : mt)
            EXPECT_EQ(c.simplesEm(1), c.a != "0000000") << c.a.toStdString();
    }

    // MS: TIPO "P"; VINCULADO "S" for "18", "19", "59" and "62" only; the
    // marker of c in the capitals its probe looks for; in 2021 e's "18"
    // comes after c's. Every code is one the MS code rule accepts.
    for (int ano : {2019, 2020, 2021, 2022}) {
        SCOPED_TRACE(ano);
        const auto ms = grava("MS", ano, Gravador::GravaFoncodigo);
        const regras::Conjunto *aceitos = regras::listaCodigo("MS", ano);
        ASSERT_NE(aceitos, nullptr);
        for (const auto &c : ms) {
            EXPECT_EQ(c.b, "P");
            const bool vinculado = c.a == "18" || c.a == "19" || c.a == "59" || c.a == "62";
            EXPECT_EQ(c.d, vinculado ? "S" : "") << c.a.toStdString();
            EXPECT_TRUE(aceitos->contem(c.a.toInt())) << c.a.toStdString();
        }
        EXPECT_EQ(de(ms, "00").c, "Recursos Ordinários");
        EXPECT_EQ(de(ms, "54").c,
                  "TRANSFERÊNCIAS FUNDO A FUNDO DE RECURSOS DO SUS PROVENIENTES DOS "
                  "GOVERNOS MUNICIPAIS");
        EXPECT_EQ(ms.back().a == "53", ano == 2021);
    }
    // b (2022): plain texts, which never hold the "AGS" its probe looks for.
    const auto b2022 = grava("MS", 2022, Gravador::GravaFoncodigo);
    for (const char *codigo : {"59", "62", "63", "64", "66"}) {
        EXPECT_TRUE(de(b2022, codigo).simplesEm(2)) << codigo;
        EXPECT_EQ(de(b2022, codigo).c, QString("Código de Fonte ") + codigo);
    }
    const auto e2021 = grava("MS", 2021, Gravador::GravaFoncodigo);
    EXPECT_EQ(e2021[56].a, "18");
    EXPECT_EQ(e2021[56].c, "Transferências do FUNDEB - Impostos 70%");
    const auto h = grava("MS", 2022, Gravador::GravaVinculo);
    EXPECT_EQ(de(h, "036").b, "Remuneração de Depósit Banc - FUNDEB 70%");
    for (const auto &c : h)
        EXPECT_EQ(c.simplesEm(1), c.a != "036") << c.a.toStdString();
}

namespace {

// A step on a real database: the table's keys and texts, and whether a run
// writes the step again once it is done.
struct NaBase
{
    const char *uf;
    int ano;
    const char *chaves; // select of the step's keys, ascending
    QStringList esperadas;
    // Empties the texts of the step's rows but its marker's.
    const char *rasura;
    const char *rasurados; // the rows emptied, as a condition
    bool reescreve;        // no probe: the step runs on every call
};

// FONRO keys are numbers: "0000600" is 600.
QStringList numeros(const QStringList &codigos)
{
    QStringList r;
    for (const QString &c : codigos)
        r << QString::number(c.toLongLong());
    return r;
}

void reinicia(CatalogoBase &b, const char *uf, int ano)
{
    b.sql(QStringLiteral("DELETE FROM VINCODIGO; DELETE FROM VINGRUPO; DELETE FROM FONRO;"
                         "DELETE FROM FONCODIGO; DELETE FROM FONGRUPO; DELETE FROM FONINDUSO;"
                         "UPDATE CADCLI SET EST = '%1', MEXER = '%2';")
              .arg(QString::fromLatin1(uf))
              .arg(ano));
    b.mensagens.clear();
    b.erros.clear();
}

} // namespace

TEST(CatalogoFontesGOMAMTMS, NumaBaseRealOSegundoAchaOsMarcadores)
{
    QStringList ms = lista(kMSCodigos2019, 2);
    const NaBase casos[] = {
        {"GO", 2021, "SELECT FONCODIGO FROM FONCODIGO ORDER BY 1", lista(kGOCodigos2021, 2),
         "UPDATE FONCODIGO SET FONCODIGODESC = ''", "FONCODIGODESC = ''", true},
        {"GO", 2021, "SELECT VINGRUPO FROM VINGRUPO ORDER BY 1", lista(kGOGrupos2021, 3),
         "UPDATE VINGRUPO SET VINGRUPONOME = ''", "VINGRUPONOME = ''", true},
        {"MA", 2022, "SELECT FONGRUPO FROM FONGRUPO ORDER BY 1", gruposMA2022(),
         "UPDATE FONGRUPO SET FONGRUPODESC = '' WHERE FONGRUPO <> '717'", "FONGRUPODESC = ''",
         false},
        {"MT", 2023, "SELECT FONRO FROM FONRO ORDER BY 1", numeros(lista(kMT2023, 7)),
         "UPDATE FONRO SET DESCRICAO = ''", "DESCRICAO = ''", false},
        {"MT", 2024, "SELECT FONRO FROM FONRO ORDER BY 1", numeros(lista(kMT2024, 7)),
         "UPDATE FONRO SET DESCRICAO = ''", "DESCRICAO = ''", false},
        // c's marker compares an upper-cased accented text.
        {"MS", 2019, "SELECT FONCODIGO FROM FONCODIGO ORDER BY 1", ms,
         "UPDATE FONCODIGO SET FONCODIGODESC = '' WHERE FONCODIGO <> '54'", "FONCODIGODESC = ''",
         false},
        {"MS", 2022, "SELECT VINGRUPO FROM VINGRUPO ORDER BY 1", lista(kMSGrupos2021, 3),
         "UPDATE VINGRUPO SET VINGRUPONOME = '' WHERE VINGRUPO <> '036'", "VINGRUPONOME = ''",
         false},
    };
    CatalogoBase b("GO", 2021);
    for (const NaBase &c : casos) {
        SCOPED_TRACE(std::string(c.uf) + ' ' + std::to_string(c.ano) + ' ' + c.chaves);
        reinicia(b, c.uf, c.ano);
        ASSERT_TRUE(b.atualiza()) << b.erros.toStdString();
        EXPECT_EQ(b.coluna(QString::fromLatin1(c.chaves)), c.esperadas);
        EXPECT_TRUE(b.mensagens.shown.empty());

        b.sql(QString::fromLatin1(c.rasura) + ';');
        const QString tabela = QString::fromLatin1(c.chaves).section(' ', 3, 3);
        const int rasurados = b.conta(tabela, QString::fromLatin1(c.rasurados));
        ASSERT_GT(rasurados, 0);
        ASSERT_TRUE(b.atualiza()) << b.erros.toStdString();
        EXPECT_EQ(b.coluna(QString::fromLatin1(c.chaves)), c.esperadas);
        EXPECT_EQ(b.conta(tabela, QString::fromLatin1(c.rasurados)), c.reescreve ? 0 : rasurados);
    }
}

TEST(CatalogoFontesGOMAMTMS, MS2022GravaOsCincoCodigosEGuardaOTextoDoUsuario)
{
    // Sub-part b on an empty table, then again after the user named two of
    // its codes: its probe finds no "AGS" in a plain text, so it runs again,
    // and the names stay.
    const char *const select = "SELECT FONCODIGO, TIPO, FONCODIGODESC, VINCULADO FROM FONCODIGO "
                               "WHERE FONCODIGO IN ('59', '62', '63', '64', '66') ORDER BY 1";
    const std::vector<QStringList> escritas = {
        {"59", "P", "Código de Fonte 59", "S"}, {"62", "P", "Código de Fonte 62", "S"},
        {"63", "P", "Código de Fonte 63", ""},  {"64", "P", "Código de Fonte 64", ""},
        {"66", "P", "Código de Fonte 66", ""},
    };
    CatalogoBase b("MS", 2022);
    ASSERT_TRUE(b.atualiza()) << b.erros.toStdString();
    EXPECT_EQ(b.linhas(QString::fromLatin1(select)), escritas);
    EXPECT_EQ(b.conta("FONCODIGO"), 61);

    b.sql("UPDATE FONCODIGO SET FONCODIGODESC = 'Fonte do Municipio' WHERE FONCODIGO = '59';"
          "UPDATE FONCODIGO SET FONCODIGODESC = 'Convenio Estadual' WHERE FONCODIGO = '64';");
    std::vector<QStringList> guardadas = escritas;
    guardadas[0][2] = "Fonte do Municipio";
    guardadas[3][2] = "Convenio Estadual";
    for (int vez = 0; vez < 2; ++vez) {
        ASSERT_TRUE(b.atualiza()) << b.erros.toStdString();
        EXPECT_EQ(b.linhas(QString::fromLatin1(select)), guardadas);
        EXPECT_EQ(b.conta("FONCODIGO"), 61);
    }
    EXPECT_TRUE(b.mensagens.shown.empty());
}

TEST(CatalogoFontesGOMAMTMS, BlocoQueFalhaAMeioNaoDeixaNada)
{
    struct Caso
    {
        const char *uf;
        int ano;
        const char *recusa; // refuses a row of the block's last step
        const char *texto;  // the start of Erros
    };
    const Caso casos[] = {
        {"GO", 2021, "ALTER TABLE VINGRUPO ADD CONSTRAINT RECUSA CHECK (VINGRUPO <> '050')",
         "Atualizando Fontes \rErro: "},
        {"MA", 2022, "ALTER TABLE FONGRUPO ADD CONSTRAINT RECUSA CHECK (FONGRUPO <> '719')",
         "Ocorreram problemas na atualização da tabela de FONTE DE RECURSO de acordo com a tabela "
         "do TCE-MA em conformidade com PORTARIA Nº 1107, DE 05 DE SETEMBRO DE 2018!\r\rERRO:"},
        {"MT", 2023, "ALTER TABLE FONRO ADD CONSTRAINT RECUSA CHECK (FONRO <> 3120800)",
         "Ocorreram problemas na atualização das tabelas de FONTE E DESTINAÇÃO DE RECURSOS "
         "conforme a tabela do APLIC.\rErro: "},
        {"MS", 2019, "ALTER TABLE FONCODIGO ADD CONSTRAINT RECUSA CHECK (FONCODIGO <> '90')",
         "Ocorreram problemas na atualização das tabelas de FONTE/DESTINAÇÃO DE RECURSOS de acordo "
         "com a tabela disponibilizada pelo SICOM.\rErro: "},
        {"MS", 2021, "ALTER TABLE VINGRUPO ADD CONSTRAINT RECUSA CHECK (VINGRUPO <> '340')",
         "Ocorreram problemas na atualização das tabelas de FONTE/DESTINAÇÃO DE RECURSOS de acordo "
         "com a tabela disponibilizada pelo SICOM.\rErro: "},
    };
    const char *const tabelas[] = {"FONINDUSO", "FONGRUPO", "FONCODIGO",
                                   "FONRO",     "VINGRUPO", "VINCODIGO"};
    CatalogoBase b("GO", 2021);
    for (const Caso &c : casos) {
        SCOPED_TRACE(std::string(c.uf) + ' ' + std::to_string(c.ano));
        reinicia(b, c.uf, c.ano);
        // Rows with keys of the blocks, which they would rewrite.
        b.sql("INSERT INTO FONGRUPO (FONGRUPO, FONGRUPODESC) VALUES ('500', 'ANTIGO');"
              "INSERT INTO FONCODIGO (FONCODIGO, FONCODIGODESC) VALUES ('00', 'ANTIGO');"
              "INSERT INTO FONRO (FONRO, DESCRICAO) VALUES (0, 'ANTIGO');"
              "INSERT INTO VINGRUPO (VINGRUPO, VINGRUPONOME) VALUES ('000', 'ANTIGO');");
        const QString recusa = QString::fromLatin1(c.recusa);
        b.sql(recusa + ';');
        EXPECT_FALSE(b.atualiza());
        b.sql(recusa.left(recusa.indexOf(" ADD ")) + " DROP CONSTRAINT RECUSA;");

        EXPECT_TRUE(b.erros.startsWith(QString::fromUtf8(c.texto))) << b.erros.toStdString();
        EXPECT_TRUE(b.erros.contains("RECUSA")) << b.erros.toStdString();
        ASSERT_EQ(b.mensagens.shown.size(), 1u);
        int linhas = 0;
        for (const char *t : tabelas)
            linhas += b.conta(t);
        EXPECT_EQ(linhas, 4);
        EXPECT_EQ(b.conta("FONGRUPO", "FONGRUPODESC = 'ANTIGO'") +
                      b.conta("FONCODIGO", "FONCODIGODESC = 'ANTIGO'") +
                      b.conta("FONRO", "DESCRICAO = 'ANTIGO'") +
                      b.conta("VINGRUPO", "VINGRUPONOME = 'ANTIGO'"),
                  4);
    }
}

TEST(CatalogoFontesGOMAMTMS, DescricaoSimplesNaoTomaOLugarDeUmTextoGuardado)
{
    // Rows the user named, among the keys a block writes with a plain
    // description: the block runs (twice for GO 2021, which has no probe)
    // and the names stay.
    const struct
    {
        const char *uf;
        int ano;
        const char *insere;
        const char *texto; // select of the stored text
    } casos[] = {
        {"GO", 2021, "INSERT INTO FONGRUPO (FONGRUPO, FONGRUPODESC) VALUES ('2', 'Meu')",
         "SELECT FONGRUPODESC FROM FONGRUPO WHERE FONGRUPO = '2'"},
        {"GO", 2021, "INSERT INTO FONCODIGO (FONCODIGO, FONCODIGODESC) VALUES ('01', 'Meu')",
         "SELECT FONCODIGODESC FROM FONCODIGO WHERE FONCODIGO = '01'"},
        {"GO", 2021, "INSERT INTO VINGRUPO (VINGRUPO, VINGRUPONOME) VALUES ('001', 'Meu')",
         "SELECT VINGRUPONOME FROM VINGRUPO WHERE VINGRUPO = '001'"},
        {"MA", 2022, "INSERT INTO FONGRUPO (FONGRUPO, FONGRUPODESC) VALUES ('719', 'Meu')",
         "SELECT FONGRUPODESC FROM FONGRUPO WHERE FONGRUPO = '719'"},
        {"MT", 2024, "INSERT INTO FONINDUSO (FONINDUSO, DESCRICAO) VALUES ('5', 'Meu')",
         "SELECT DESCRICAO FROM FONINDUSO WHERE FONINDUSO = '5'"},
        {"MT", 2024, "INSERT INTO FONRO (FONRO, DESCRICAO) VALUES (600, 'Meu')",
         "SELECT DESCRICAO FROM FONRO WHERE FONRO = 600"},
        {"MS", 2020, "INSERT INTO FONCODIGO (FONCODIGO, FONCODIGODESC) VALUES ('07', 'Meu')",
         "SELECT FONCODIGODESC FROM FONCODIGO WHERE FONCODIGO = '07'"},
        {"MS", 2022, "INSERT INTO VINGRUPO (VINGRUPO, VINGRUPONOME) VALUES ('515', 'Meu')",
         "SELECT VINGRUPONOME FROM VINGRUPO WHERE VINGRUPO = '515'"},
    };
    CatalogoBase b("GO", 2021);
    for (const auto &c : casos) {
        SCOPED_TRACE(c.insere);
        reinicia(b, c.uf, c.ano);
        b.sql(QString::fromLatin1(c.insere) + ';');
        for (int vez = 0; vez < 2; ++vez) {
            ASSERT_TRUE(b.atualiza()) << b.erros.toStdString();
            EXPECT_EQ(b.coluna(QString::fromLatin1(c.texto)), QStringList("Meu"));
        }
        // The block did run.
        EXPECT_GT(b.conta("FONGRUPO") + b.conta("FONCODIGO") + b.conta("FONRO"), 10);
    }
}
