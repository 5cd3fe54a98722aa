/*
 * Answers, for the state of the chart in use, which columns form the key of a current-account
 * type, as a list of names or as SQL text. Retorna picks the state's layout, reads the year early
 * where the layout's rule asks for it, and takes the first row that fits type and exercise. The
 * letter A gives back the bare names; the others go through textoDaLetra, which turns the row's
 * text into items and renders each as a CONDIA_TCE column, a legend expression or exact text. The
 * tables are constant, and no state is kept from one call to the next.
 */
#include "uTPCASPContaCorrente.h"

#include "uTPCASPContaCorrenteTabelas.h"

#include <QStringList>

#include <optional>
#include <stdexcept>
#include <string_view>
#include <vector>

namespace ContaCorrente {

std::span<const ItemLegenda> Legenda()
{
    // Expressions that use kFonte keep its marker here, because the table is built once while the
    // funding-source text comes with each call; renderiza puts c.filtroFonte in its place.
    const QString isf = QLatin1String(kISF);
    const QString fonte = QLatin1String(kFonte);
    // clang-format off
    static const ItemLegenda legenda[] = {
        {"{ISF}", isf, "AS ISF"},
        // AM
        {"{DESFOR}", "DESFOR.NOME", "AS DESFOR_NOME"},
        {"{DESFOR contr}", "COALESCE(DESFOR.NOME, DF_CONTR.NOME)", "AS DESFOR_NOME"},
        {"{DESFOR conc}", "COALESCE(DESFOR.NOME, DF_CONC.NOME)", "AS DESFOR_NOME"},
        {"{RECTAB}", "RECTAB.NOMRE", "AS RECTAB_NOME"},
        {"{CONTRATO nr}", "COALESCE(CONDIA_TCE.CONTRATO, CONDIA_TCE.NUMCONTRATO)", "AS CONTRATO"},
        {"{FORN_IDENT contr}", "COALESCE(CONDIA_TCE.FORN_IDENT, DF_CONTR.AUDESP_NUMERO)", "AS FORN_IDENT"},
        {"{FORN_TIPO contr}", "COALESCE(CONDIA_TCE.FORN_TIPO, DF_CONTR.CODTIP)", "AS FORN_TIPO"},
        {"{CATEC_GRUPO}", "SUBSTRING(CONDIA_TCE.CDCATEC FROM 3 FOR 1)", "AS CATEC_GRUPO"},
        {"{TIPO_RECURSO}", "CASE WHEN FICHA_DES >= 8000 AND FICHA_DES < 9000 THEN '2' ELSE '1' END",
         "AS TIPO_RECURSO"},
        // MG
        {"{FONRO 0}", "COALESCE(CONDIA_TCE.FONRO,0)", "AS FONRO"},
        {"{FONRO ro}", "CASE WHEN COALESCE(CONDIA_TCE.FONRO,0) not IN (3110,3120,3210,3220,7000,7001) "
                       "THEN 0 ELSE COALESCE(CONDIA_TCE.FONRO,0) end", "AS FONRO"},
        {"{CDACAO 0000}", "COALESCE(CONDIA_TCE.CDACAO, '0000')", "AS CDACAO"},
        {"{CDACAO nz}", "COALESCE(NULLIF(CONDIA_TCE.CDACAO, ''), '0000')", "AS CDACAO"},
        {"{FONTE}", fonte, "AS FONTERECURSO"},
        {"{FONTE F}", "CASE WHEN " + isf + " = 'F' THEN " + fonte + " ELSE NULL END",
         "AS FONTERECURSO"},
        {"{UNIDADE}", "TABUNIDADE.CODTCE", nullptr},
        {"{TIPORECURSO}", "CASE WHEN ((CONDIA_TCE.ANO_DOC = (SELECT FIRST 1 CADCLI.MEXER FROM CADCLI)) "
                          "OR (CONDIA_TCE.ANO_DOC IS NULL)) THEN '10000' ELSE '2'||CONDIA_TCE.ANO_DOC END",
         "AS  TIPORECURSO"},
        {"{TIPO_MOV RPPS}", "CONDIA_TCE.TIPO_MOV", "AS TIPOEMP_RPPS"},
        // PA and MT
        {"{CDCATEC sub}", "CONDIA_TCE.CDCATEC||'.'||COALESCE(CONDIA_TCE.SUBDESDOBRO, '00')", "AS CDCATEC"},
        {"{CDCATEC sub bare}", "CONDIA_TCE.CDCATEC||'.'||COALESCE(CONDIA_TCE.SUBDESDOBRO, '00')", nullptr},
        {"{FONINDUSO 0}", "COALESCE(CONDIA_TCE.FONINDUSO, 0)", "AS FONINDUSO"},
        // PI, PR, RO, RR and SE
        {"{FONGRUPO int}", "CAST(COALESCE(CONDIA_TCE.FONGRUPO,0) AS INTEGER)", "AS FONGRUPO"},
        {"{FONGRUPO join}", "CAST(COALESCE(NULLIF(FONGRUPO.FONGRUPOTCE, ''), NULLIF(FONGRUPO.FONGRUPO, ''), 0) "
                            "AS INTEGER)", "AS FONGRUPO"},
        {"{FONCODIGO 00}", "COALESCE(CONDIA_TCE.FONCODIGO,'00')", "AS FONCODIGO"},
        {"{CONTA_TIPO cash}", "CASE   WHEN SUBSTRING(CONDIA_TCE.BALCO FROM 1 FOR 9) = '111110100' THEN '0'"
                              "   ELSE CONDIA_TCE.CONTA_TIPO END", "AS CONTA_TIPO"},
        {"{CONTA_TIPO 5-6}", "CASE     WHEN CONDIA_TCE.CONTA_TIPO = '5' THEN '1'     WHEN "
                             "CONDIA_TCE.CONTA_TIPO = '6' THEN '2'     ELSE CONDIA_TCE.CONTA_TIPO   END",
         "AS CONTA_TIPO"},
    };
    // clang-format on
    return legenda;
}

namespace {

using PCASPAnos::Exercicio;

bool contem(const Faixa &f, Exercicio &ex)
{
    // A text band compares the exercise as text and never reads the year. For "2015" with exceto
    // false only the exercise "2015" fits; with exceto true the result is turned round and every
    // other exercise fits.
    if (f.texto)
        return (ex.texto() == QLatin1String(f.texto)) != f.exceto;
    // The year is asked for only when the band has a limit, so an open band also holds an exercise
    // that is not a number.
    return !f.porAno() || f.anos.contem(ex.ano());
}

bool igual(const char *texto, const char *marca)
{
    // Compares contents, not addresses; a null text equals no mark.
    return texto && std::string_view(texto) == marca;
}

// The items of a list text: split at the commas that stand outside double
// quotes and braces, each item trimmed.
QStringList itens(const char *lista)
{
    QStringList r;
    QString atual;
    bool aspas = false;
    int chaves = 0;
    for (const QChar ch : QString::fromUtf8(lista)) {
        // A comma inside quotes or braces belongs to its item: the list "X, Y", ISF gives two
        // items, the first with its comma and its quotes. Braces inside quotes are not counted, so
        // exact text may hold an unmatched one.
        if (ch == QLatin1Char('"'))
            aspas = !aspas;
        else if (!aspas && ch == QLatin1Char('{'))
            ++chaves;
        else if (!aspas && ch == QLatin1Char('}'))
            --chaves;
        if (ch == QLatin1Char(',') && !aspas && chaves == 0) {
            r << atual.trimmed();
            atual.clear();
        } else {
            atual += ch;
        }
    }
    // The last item has no comma after it. An empty list therefore gives one empty item, not none,
    // which is why textoDaLetra answers an empty column before splitting it.
    r << atual.trimmed();
    return r;
}

bool entreAspas(const QString &item)
{
    // The length test keeps a lone quote from counting as both the opening and the closing one.
    return item.size() >= 2 && item.startsWith(QLatin1Char('"')) && item.endsWith(QLatin1Char('"'));
}

// One item as it stands in a text; with the alias where the legend gives one
// and the form carries aliases.
QString renderiza(const QString &item, bool comAlias, const Contexto &c)
{
    if (entreAspas(item))
        return item.mid(1, item.size() - 2);
    if (item.startsWith(QLatin1Char('{'))) {
        for (const ItemLegenda &l : Legenda()) {
            if (item != QLatin1String(l.nome))
                continue;
            QString t = l.expressao;
            // The marker can stand inside a larger expression, as in {FONTE F}, so it is replaced
            // wherever it occurs.
            t.replace(QLatin1String(kFonte), c.filtroFonte);
            if (comAlias && l.alias)
                t += QLatin1Char(' ') + QLatin1String(l.alias);
            return t;
        }
        // A name the legend lacks is a fault of the tables, never of the input.
        throw std::logic_error("item sem legenda: " + item.toStdString());
    }
    return QStringLiteral("CONDIA_TCE.") + item;
}

QString texto(const QStringList &lista, bool comAlias, const Contexto &c)
{
    QStringList r;
    for (const QString &item : lista)
        r << renderiza(item, comAlias, c);
    return r.join(QStringLiteral(", "));
}

QStringList nomes(const Linha &l)
{
    QStringList r;
    // Quoted items lose their quotes here, so itensS compares bare names with the campo of each
    // step.
    for (const QString &item : itens(l.a))
        r << (entreAspas(item) ? item.mid(1, item.size() - 2) : item);
    return r;
}

// The S items of a row: its own list, or the state's rule over its A names.
QStringList itensS(const Layout &layout, const Linha &l, Exercicio &ex)
{
    if (!igual(l.s, DERIVADO))
        return itens(l.s);
    const QStringList a = nomes(l);
    QStringList r;
    for (const QString &campo : a) {
        const Troca *troca = nullptr;
        // The first step that fits wins, so a step with a band or a seHouver must come before a
        // general one for the same name. seHouver is looked up in the full A list, which still
        // holds names that other steps leave out. With kSoISF the names X and ISF become X and
        // {ISF}.
        for (const Troca &t : layout.regra)
            if (campo == QLatin1String(t.campo) && contem(t.faixa, ex) &&
                (!t.seHouver || a.contains(QLatin1String(t.seHouver)))) {
                troca = &t;
                break;
            }
        // A step whose item is null adds nothing, so the name is also missing from the forms
        // derived from S.
        if (!troca)
            r << campo;
        else if (troca->item)
            r << QString::fromUtf8(troca->item);
    }
    return r;
}

// The text of a letter, when the row has one. S and TCES carry the aliases
// of their legend items; G and TCEG never do.
std::optional<QString> textoDaLetra(const Layout &layout, const Linha &l, const QString &letra,
                                    Exercicio &ex, const Contexto &c)
{
    const bool s = letra == QLatin1String("S"), g = letra == QLatin1String("G");
    const bool tces = letra == QLatin1String("TCES"), tceg = letra == QLatin1String("TCEG");
    // nullopt leaves the caller's result as it came, while an empty QString overwrites it, so the
    // two are not interchangeable in this function.
    if ((tces || tceg) && !layout.letrasTCE)
        return std::nullopt;
    const char *coluna = s ? l.s : g ? l.g : tces ? l.tces : tceg ? l.tceg : VAZIO;
    if (!coluna)
        return std::nullopt;
    if (!coluna[0])
        return QString();
    // The key has a band apart from the row's, so a row can fit the exercise and still give no
    // answer when no key does.
    if (igual(coluna, CHAVE)) {
        for (const Chave &k : layout.chaves)
            if (k.tipo == l.tipo && contem(k.faixa, ex))
                return QString::fromUtf8(k.texto);
        return std::nullopt;
    }
    // When TCES follows S, a TCEG derived from it also ends at the S items.
    const auto itensTCES = [&] {
        return igual(l.tces, COMO_S) ? itensS(layout, l, ex) : itens(l.tces);
    };
    if (igual(coluna, COMO_S))
        return texto(itensS(layout, l, ex), true, c);
    // Derived S keeps the aliases. G and TCEG use the same items without them, since an SQL
    // grouping list takes no AS names.
    if (igual(coluna, DERIVADO)) {
        if (s)
            return texto(itensS(layout, l, ex), true, c);
        return texto(g ? itensS(layout, l, ex) : itensTCES(), false, c);
    }
    return texto(itens(coluna), s || tces, c);
}

bool letraRespondida(const Layout &layout, const QString &letra)
{
    // The comparison is exact, so a lower-case letter is not answered.
    for (const char *l : {"A", "S", "G"})
        if (letra == QLatin1String(l))
            return true;
    return layout.letrasTCE && (letra == QLatin1String("TCES") || letra == QLatin1String("TCEG"));
}

bool tipoLeAno(const Layout &layout, int tipo)
{
    // Looks at all bands of the type, not just the one that will fit: a single row or key limited
    // by year is enough.
    for (const Linha &l : layout.linhas)
        if ((layout.qualquerTipo || l.tipo == tipo) && l.faixa.porAno())
            return true;
    for (const Chave &k : layout.chaves)
        if (k.tipo == tipo && k.faixa.porAno())
            return true;
    return false;
}

struct Despacho
{
    // The layout is held by reference, so this table needs only its address and does not depend on
    // which of them is initialised first.
    const char *uf;
    const Layout &layout;
};

// clang-format off
const Despacho kDespacho[] = {
    {"AC", CamposContaCorrenteAC},
    {"AM", CamposContaCorrenteAM},
    {"BA", CamposContaCorrenteBA},
    {"MT", CamposContaCorrenteMT},
    {"MG", CamposContaCorrenteMG},
    {"PA", CamposContaCorrentePA},
    {"PB", CamposContaCorrentePB},
    {"PR", CamposContaCorrentePR},
    {"PE", CamposContaCorrentePE},
    {"PI", CamposContaCorrentePI},
    {"RO", CamposContaCorrenteRO},
    {"RR", CamposContaCorrenteRR},
    {"SE", CamposContaCorrenteSE},
    {"SP", CamposContaCorrenteSP},
    {"GO", CamposContaCorrenteSP},
};
// clang-format on

const Layout &layoutDe(const QString &uf)
{
    // The code must match exactly. GO shares the layout of SP, and a state without an entry gets
    // the default one.
    for (const Despacho &d : kDespacho)
        if (uf == QLatin1String(d.uf))
            return d.layout;
    return CamposContaCorrentePadrao;
}

} // namespace

void Retorna(const Contexto &contexto, int tipo, const QString &formato, VarianteTexto &resultado)
{
    const Layout &layout = layoutDe(contexto.ufPlano);
    Exercicio ex(contexto.exercicio);
    // The year is read before letter and row are judged, so that the conversion error comes where
    // the layout wants it. Under PorTipo an unknown letter still raises it for a type with year
    // bands; under PorTipoELetra the same call just returns. The number stays in ex for the search
    // below.
    switch (layout.leitura) {
    case LeituraAno::Sempre:
        ex.ano();
        break;
    case LeituraAno::PorTipo:
        if (tipoLeAno(layout, tipo))
            ex.ano();
        break;
    case LeituraAno::PorTipoELetra:
        if (letraRespondida(layout, formato) && tipoLeAno(layout, tipo))
            ex.ano();
        break;
    }
    if (!letraRespondida(layout, formato))
        return;
    const Linha *linha = nullptr;
    // Where bands overlap, the earlier row wins.
    for (const Linha &l : layout.linhas)
        if ((layout.qualquerTipo || l.tipo == tipo) && contem(l.faixa, ex)) {
            linha = &l;
            break;
        }
    if (!linha)
        return;
    if (formato == QLatin1String("A")) {
        // The names are stored as a list, while the other letters store one text.
        resultado = nomes(*linha);
        return;
    }
    if (const auto t = textoDaLetra(layout, *linha, formato, ex, contexto))
        resultado = *t;
}

} // namespace ContaCorrente
