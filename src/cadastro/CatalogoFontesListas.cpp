/*
 * Holds the code lists that state sections share and the means to adapt and write them. A section
 * takes a ready Rol, edits its keys and texts in place, turns it into Linha rows and passes these
 * to a step, either unconditional or guarded by a probe. The rows only point into the Rol, so it
 * must stay alive and unchanged until they are written. Edits that name a key not in the list
 * throw.
 */
#include "CatalogoFontesListas.h"

#include "CatalogoFontesComum.h"

#include <QRegularExpression>

#include <algorithm>
#include <stdexcept>

namespace catalogo::listas {

// Keep the codes ascending and without repeats: Rol::com finds the place of an added key by
// comparing it with its neighbours.
const char *const kGrupos2021[57] = {
    "001", "090", "111", "112", "113", "114", "115", "118", "119", "120", "121", "122",
    "123", "124", "125", "130", "140", "150", "151", "152", "190", "211", "212", "213",
    "214", "215", "220", "230", "240", "250", "290", "311", "312", "390", "410", "420",
    "430", "510", "520", "530", "540", "560", "610", "620", "630", "910", "920", "930",
    "940", "950", "961", "962", "971", "972", "979", "980", "990",
};

const char *const kGruposRR2018[43] = {
    "001", "111", "112", "113", "114", "115", "116", "117", "118", "119", "120",
    "121", "130", "140", "190", "211", "212", "213", "214", "215", "216", "217",
    "218", "219", "220", "221", "230", "240", "290", "311", "312", "390", "410",
    "420", "450", "910", "920", "930", "940", "950", "970", "980", "990",
};

const char *const kGrupos88[88] = {
    "500", "501", "502", "540", "541", "542", "543", "544", "550", "551", "552", "553", "569",
    "570", "571", "572", "573", "574", "575", "576", "599", "600", "601", "602", "603", "604",
    "605", "621", "622", "631", "632", "633", "634", "635", "636", "659", "660", "661", "662",
    "665", "669", "700", "701", "702", "703", "704", "705", "706", "707", "708", "709", "710",
    "711", "712", "713", "714", "715", "716", "717", "718", "719", "720", "721", "749", "750",
    "751", "752", "753", "754", "755", "756", "757", "758", "759", "760", "761", "799", "800",
    "801", "802", "803", "860", "861", "862", "869", "880", "898", "899",
};

const char *const kCodigos28[28] = {
    "0000", "1001", "1002", "1070", "1111", "1121", "1122", "1123", "1124", "1125",
    "1131", "1132", "1141", "1151", "2111", "2121", "2122", "2123", "2124", "2125",
    "2131", "2132", "2141", "2151", "3110", "3120", "3210", "3220",
};

const char *const kGruposAplicacao[42] = {
    "100", "110", "115", "116", "117", "118", "119", "120", "130", "131", "135",
    "140", "150", "160", "170", "200", "210", "215", "220", "230", "240", "250",
    "260", "270", "280", "300", "310", "315", "320", "330", "340", "345", "400",
    "410", "420", "500", "510", "520", "530", "540", "550", "560",
};

const Linha kUsos[2] = {
    {"1", "Recursos do Exercício Corrente"},
    {"2", "Recursos de Exercícios Anteriores"},
};

const Linha kUsosCondicionados[3] = {
    {"1", "Recursos do Exercício Corrente"},
    {"2", "Recursos de Exercícios Anteriores"},
    {"9", "Recursos Condicionados"},
};

// The mark in front tells a plain text from a real one; Rol::texto drops it by replacing the whole
// text.
QByteArray textoFonte(const QByteArray &codigo)
{
    return kMarcaTextoSimplesUtf8 + ("Fonte de Recursos " + codigo);
}

QByteArray textoCodigo(const QByteArray &codigo)
{
    return kMarcaTextoSimplesUtf8 + ("Código de Fonte " + codigo);
}

QByteArray textoAplicacao(const QByteArray &codigo)
{
    return kMarcaTextoSimplesUtf8 + ("Código de Aplicação " + codigo);
}

Rol grupos2021()
{
    Rol r(kGrupos2021, textoFonte);
    r.texto("001", "Recursos Ordinários").texto("990", "Outros Recursos Vinculados");
    return r;
}

Rol grupos88()
{
    Rol r(kGrupos88, textoFonte);
    r.texto("500", "Recursos não vinculados de Impostos")
        .texto("501", "Outros Recursos não Vinculados")
        .texto("899", "Outros Recursos Vinculados");
    return r;
}

Rol codigos28()
{
    Rol r(kCodigos28, textoCodigo);
    r.texto("2124", "Benefícios Previdenciários - Ministério Público de Contas - Fundo em "
                    "Repartição (Plano Previdenciário)");
    return r;
}

Rol rolDaLista(const regras::Conjunto &lista, int casas, Rol::Texto texto)
{
    std::vector<Rol::Chave> chaves;
    for (regras::Valor v : lista.valores()) {
        // Zeros fill the code up to casas: 7 with two places becomes "07". A longer number is not
        // cut.
        const QByteArray codigo = QByteArray::number(v).rightJustified(casas, '0');
        chaves.push_back({codigo, texto(codigo)});
    }
    return Rol(std::move(chaves), texto);
}

Rol::Rol(Chaves chaves, Texto texto)
    : m_texto(texto)
{
    m_chaves.reserve(chaves.size());
    for (const char *c : chaves)
        m_chaves.push_back({c, m_texto(c)});
}

// The keys bring their texts with them; the function is kept only for keys that com adds later.
Rol::Rol(std::vector<Chave> chaves, Texto texto)
    : m_chaves(std::move(chaves))
    , m_texto(texto)
{}

std::vector<Rol::Chave>::iterator Rol::acha(const char *codigo)
{
    // Gives the first match, which matters when repete has doubled a key.
    const auto i = std::find_if(m_chaves.begin(), m_chaves.end(),
                                [&](const Chave &c) { return c.codigo == codigo; });
    // A key missing from the list is a slip in a table, never user data.
    if (i == m_chaves.end())
        throw std::logic_error(std::string("chave fora da lista: ") + codigo);
    return i;
}

Rol &Rol::sem(std::initializer_list<const char *> codigos)
{
    for (const char *c : codigos) {
        // Called only for its exception on an unknown key; the erase then removes every copy. A
        // code named twice in one call therefore throws the second time.
        acha(c);
        std::erase_if(m_chaves, [&](const Chave &k) { return k.codigo == c; });
    }
    return *this;
}

Rol &Rol::com(std::initializer_list<const char *> codigos)
{
    for (const char *c : codigos) {
        const QByteArray codigo(c);
        // Looks for the first key that must follow the new one, shorter codes before longer ones:
        // "760" goes in before "761". The list must still be ascending, so com comes before
        // ultima. An existing equal key is kept, and the new one follows it.
        const auto depois = std::find_if(m_chaves.begin(), m_chaves.end(), [&](const Chave &k) {
            return k.codigo.size() == codigo.size() ? k.codigo > codigo
                                                    : k.codigo.size() > codigo.size();
        });
        m_chaves.insert(depois, {codigo, m_texto(codigo)});
    }
    return *this;
}

Rol &Rol::texto(const char *codigo, const char *texto)
{
    acha(codigo);
    // Every copy of a repeated key gets the text.
    for (Chave &k : m_chaves)
        if (k.codigo == codigo)
            k.texto = texto;
    return *this;
}

Rol &Rol::repete(const char *codigo, std::initializer_list<const char *> textos)
{
    auto i = acha(codigo);
    // The first copy gives way to one row per text, in the order given and in the same place.
    // Stepping past each inserted row keeps that order, and taking the iterator from insert keeps
    // it valid if the vector moves.
    i = m_chaves.erase(i);
    for (const char *t : textos)
        i = std::next(m_chaves.insert(i, {codigo, t}));
    return *this;
}

Rol &Rol::repete(const char *codigo, int vezes)
{
    auto i = acha(codigo);
    // Copied first, because insert must not be given a reference into the vector it grows. vezes
    // counts the row already there, so 2 adds one copy, and it must be at least 1.
    const Chave k = *i;
    m_chaves.insert(std::next(i), std::size_t(vezes - 1), k);
    return *this;
}

Rol &Rol::ultima(const char *codigo)
{
    const auto i = acha(codigo);
    // The other keys keep their order: "1", "2", "3" with "1" as the last become "2", "3", "1".
    // This suits a key whose row marks a step as done.
    std::rotate(i, std::next(i), m_chaves.end());
    return *this;
}

std::vector<Linha> Rol::linhas(Gravador g) const
{
    std::vector<Linha> out;
    out.reserve(m_chaves.size());
    for (const Chave &k : m_chaves) {
        // FONGRUPO rows have a blank FONTIPO in second place, which moves the text to the third;
        // the other writers served here take it second.
        if (g == Gravador::GravaFongrupo)
            out.push_back({k.codigo.constData(), "", k.texto.constData()});
        else
            out.push_back({k.codigo.constData(), k.texto.constData()});
    }
    return out;
}

std::vector<Linha> Rol::foncodigo(const char *tipo, const char *vinculado) const
{
    std::vector<Linha> out;
    out.reserve(m_chaves.size());
    // tipo and vinculado are passed on as pointers, so they too must outlive the rows.
    for (const Chave &k : m_chaves)
        out.push_back({k.codigo.constData(), tipo, k.texto.constData(), vinculado});
    return out;
}

QString comFiltro(const Execucao &e, const char *sql)
{
    // Matched as a whole word in either case, since the statements write it both ways. A statement
    // that has one gets its filter joined by "AND", and a bare "SELECT * FROM FONRO " gets one
    // opened by "where".
    static const QRegularExpression where(QStringLiteral("\\bwhere\\b"),
                                          QRegularExpression::CaseInsensitiveOption);
    const QString texto = QString::fromUtf8(sql);
    return texto +
           e.filtro(texto.contains(where) ? QStringLiteral("AND") : QStringLiteral("where"));
}

Rol codigosRR2022()
{
    // "2124" is written twice; the second text stays.
    Rol r = codigos28();
    // 28 codes less two leave 26, and the doubled "2124" makes 27 rows.
    r.sem({"3210", "3220"}).repete("2124", 2).texto("0000", "Recursos Ordinários");
    return r;
}

const char *const kComprometidos =
    "Recursos do Exercício Corrente ou Recursos de Exercícios Anteriores Comprometidos";

void passosRR(Execucao &e, const Rol &grupos, const Rol &codigos)
{
    static const Linha fonro[1] = {{"0000", kComprometidos}};
    const auto passo = [&](const char *sql, const char *indice, Gravador g,
                           std::span<const Linha> linhas) {
        passoTabela(e, comFiltro(e, sql), QString::fromLatin1(indice), g, linhas);
    };
    // None of these steps has a probe, so the rows are written on every call.
    passo("SELECT * FROM FONINDUSO ", "FONINDUSO", Gravador::GravaFoninduso, kUsosCondicionados);
    passo("SELECT * FROM FONGRUPO ", "FONGRUPO", Gravador::GravaFongrupo,
          grupos.linhas(Gravador::GravaFongrupo));
    passo("SELECT * FROM FONCODIGO ", "FONCODIGO", Gravador::GravaFoncodigo,
          codigos.foncodigo("P", "S"));
    passo("SELECT * FROM FONRO ", "FONRO", Gravador::GravaFonro, fonro);
    // Kept in a variable because its rows point into it until grava returns.
    Rol aplicacao(kGruposAplicacao, textoAplicacao);
    aplicacao.texto("100", "GERAL").texto("560", "RPPS - Plano Financeiro");
    e.grava(Gravador::GravaVinculo, aplicacao.linhas(Gravador::GravaVinculo));
}

QString textoFalhaCorte(const char *sistema, int exercicio)
{
    return textoFalha(QStringLiteral("Ocorreram problemas na atualização da tabela de FONTE DE "
                                     "RECURSO de acordo com o %1 %2! ")
                          .arg(QString::fromLatin1(sistema))
                          .arg(exercicio));
}

void passoTabela(Execucao &e, const QString &sql, const QString &indice, Gravador g,
                 std::span<const Linha> linhas)
{
    PassoFechadoAoFim fim(e);
    e.passo(sql, indice, Conjunto::TabelaInteira);
    e.grava(g, linhas);
}

bool passoSondado(Execucao &e, const QString &sonda, const QString &sqlTabela,
                  const QString &indice, Gravador g, std::span<const Linha> linhas)
{
    // Declared before the probe so that it also covers the early return.
    PassoFechadoAoFim fim(e);
    if (!falta(e, sonda))
        return false;
    // A GravaVinculo step opens no dataset here, so sqlTabela and indice have no effect on it. For
    // the others, an empty sqlTabela means working on the result of the probe, and a statement
    // opens the whole table.
    if (g != Gravador::GravaVinculo) {
        if (sqlTabela.isEmpty())
            e.passo(QString(), indice, Conjunto::ResultadoSonda);
        else
            e.passo(sqlTabela, indice, Conjunto::TabelaInteira);
    }
    e.grava(g, linhas);
    return true;
}

} // namespace catalogo::listas
