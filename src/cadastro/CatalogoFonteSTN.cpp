#include "CatalogoFontes.h"

#include "FontesSTN.h"
#include "NomesFontesSTN.h"

#include <QByteArray>

#include <algorithm>
#include <deque>
#include <map>
#include <vector>

// The national STN funding-source catalogue, one block per exercise from
// 2019 (the block from 2024 serves later years). Each block holds the codes
// of the STN list of its exercise (FontesSTN) with the prefix digit 1
// (current exercise), 2 (earlier exercises) and, from 2022, 9 (conditioned
// resources); the name is the base name of the source followed by the
// suffix of its prefix. From 2023 the base names are the national table's
// own (NomesFontesSTN).
namespace catalogo {

namespace {

// Names and functions by source (the code after the prefix digit). Where
// the national table's own text is not known here, the name says the code
// ("Fonte de Recursos STN 540") and the function repeats the name; both are
// plain texts (textoSimples), which never replace a stored one.
struct Texto
{
    const char *fonte;
    const char *nome;
    const char *funcao = "";
};

// 2019 to 2021 (d.ddd.dddd codes).
const Texto kNomes2019[] = {
    {"001.0000", "Recursos Ordinários"},
    {"990.0000", "Outros Recursos Vinculados"},
};

// 2022 (d.ddd codes).
const Texto kNomes2022[] = {
    {"500", "Recursos não Vinculados de Impostos"},
    {"501", "Outros Recursos não Vinculados",
     "Outros recursos não vinculados que não se enquadrem na especificação acima"},
    {"898", "Recursos não classificados – a classificar",
     "Classificação temporária enquanto não se identifica a correta vinculação."},
    {"899", "Outros Recursos Vinculados"},
};

// From 2023: the functions; the names are those of NomesFontesSTN.
const Texto kNomes2023[] = {
    {"501", "", "Outros recursos não vinculados que não se enquadram na especificação acima."},
    {"898", "", "Classificação temporária enquanto não se identifica a correta vinculação."},
};

struct Sufixos
{
    const char *corrente;     // prefix 1
    const char *anterior;     // prefix 2
    const char *condicionado; // prefix 9
};

const Sufixos kSufixos2019{" - Recursos do Exercício Corrente",
                           " - Recursos de Exercícios Anteriores", ""};
const Sufixos kSemSufixo{"", "", ""};
const Sufixos kSufixos2022{" (Exerc.Corrente)", " (Exerc.Anterior)", " (Recursos Condicionados)"};

// One block's rows, kept alive for the spans handed out.
struct Bloco
{
    std::deque<QByteArray> textos;
    std::vector<Linha> linhas;

    const char *guarda(const QString &s)
    {
        textos.push_back(s.toUtf8());
        return textos.back().constData();
    }
};

Bloco monta(int ano)
{
    const bool curto = ano >= 2022;
    const int lista = std::min(ano, 2024);
    const std::span<const Texto> nomes = !curto        ? std::span<const Texto>(kNomes2019)
                                         : ano == 2022 ? std::span<const Texto>(kNomes2022)
                                                       : std::span<const Texto>(kNomes2023);
    const Sufixos &sufixos = ano <= 2020 ? kSufixos2019 : ano == 2021 ? kSemSufixo : kSufixos2022;

    // The sources of the exercise, once each, in the national table's order.
    QStringList fontes;
    for (const QString &codigo : FontesSTN::codigos(lista))
        if (codigo.startsWith(QLatin1String("1.")))
            fontes << codigo.mid(2);
    if (ano == 2019)
        fontes << QStringLiteral("410.0391");
    std::sort(fontes.begin(), fontes.end());

    auto textoDe = [&](const QString &fonte) -> std::pair<QString, QString> {
        QString nome, funcao;
        for (const Texto &t : nomes)
            if (fonte == QLatin1String(t.fonte)) {
                nome = QString::fromUtf8(t.nome);
                funcao = QString::fromUtf8(t.funcao);
            }
        if (nome.isEmpty() && ano >= 2023)
            nome = NomesFontesSTN::nome(fonte);
        if (nome.isEmpty())
            nome = textoSimples(QStringLiteral("Fonte de Recursos STN ") + fonte);
        // From 2022 every row carries a function text; without the table's
        // own, the name says it.
        if (curto && funcao.isEmpty())
            funcao = textoSimples(semMarca(nome) + QLatin1Char('.'));
        return {nome, funcao};
    };

    Bloco b;
    auto linha = [&](char prefixo, const QString &fonte) {
        auto [nome, funcao] = textoDe(fonte);
        const char *sufixo = prefixo == '1'   ? sufixos.corrente
                             : prefixo == '2' ? sufixos.anterior
                                              : sufixos.condicionado;
        // The 2024 table spells these two names with one blank more.
        if (ano >= 2024 && fonte == QLatin1String("721") && prefixo != '9')
            nome += QLatin1Char(' ');
        b.linhas.push_back({b.guarda(QString(QLatin1Char(prefixo)) + QLatin1Char('.') + fonte),
                            b.guarda(nome + QString::fromUtf8(sufixo)), b.guarda(funcao)});
    };

    // 2022 writes its marker first.
    const QString marcador2022 = QStringLiteral("715");
    if (ano == 2022)
        linha('9', marcador2022);
    for (char prefixo : curto ? QByteArray("129") : QByteArray("12"))
        for (const QString &fonte : fontes)
            if (!(ano == 2022 && prefixo == '9' && fonte == marcador2022))
                linha(prefixo, fonte);
    return b;
}

const Bloco &bloco(int ano)
{
    static const std::map<int, Bloco> blocos = [] {
        std::map<int, Bloco> m;
        for (int ano = 2019; ano <= 2024; ++ano)
            m.emplace(ano, monta(ano));
        return m;
    }();
    return blocos.at(std::min(ano, 2024));
}

const QString kCodigoCurto =
    QStringLiteral("select * from fonte_stn where substring(fonte_stn from 10 for 1) = ''");

// The national sources no movement table uses.
const QString kLimpezaSemUso = QStringLiteral(
    "DELETE FROM FONTE_STN A WHERE NOT EXISTS (SELECT X.FONTE_STN FROM PPA_ACOES X WHERE "
    "X.FONTE_STN = A.FONTE_STN) AND NOT EXISTS (SELECT X.FONTE_STN FROM DESCON_DETALHE X WHERE "
    "X.FONTE_STN = A.FONTE_STN) AND NOT EXISTS (SELECT X.FONTE_STN FROM DESDIS X WHERE "
    "X.FONTE_STN = A.FONTE_STN) AND NOT EXISTS (SELECT X.FONTE_STN FROM DESORC X WHERE "
    "X.FONTE_STN = A.FONTE_STN) AND NOT EXISTS (SELECT X.FONTE_STN FROM RECDIS X WHERE "
    "X.FONTE_STN = A.FONTE_STN) AND NOT EXISTS (SELECT X.FONTE_STN FROM RECORC X WHERE "
    "X.FONTE_STN = A.FONTE_STN) AND NOT EXISTS (SELECT X.FONTE_STN FROM EXTRA X WHERE "
    "X.FONTE_STN = A.FONTE_STN) AND NOT EXISTS (SELECT X.FONTE_STN FROM CADCONV_DETALHE X WHERE "
    "X.FONTE_STN = A.FONTE_STN) AND NOT EXISTS (SELECT X.FONTE_STN FROM DESPES X WHERE "
    "X.FONTE_STN = A.FONTE_STN) ");

// Whether the block of the exercise is still to be written.
bool blocoPendente(Execucao &e, int ano)
{
    switch (std::min(ano, 2024)) {
    case 2019:
        return e.existeLinha(kCodigoCurto) ||
               e.existeLinha(
                   QStringLiteral("SELECT * FROM FONTE_STN WHERE FONTE_STN = '1.941.0000'"));
    case 2020:
        return e.existeLinha(kCodigoCurto) ||
               !e.existeLinha(
                   QStringLiteral("SELECT * FROM FONTE_STN WHERE FONTE_STN = '1.214.2100'"));
    case 2021:
        return e.existeLinha(kCodigoCurto) ||
               !e.existeLinha(
                   QStringLiteral("SELECT * FROM FONTE_STN WHERE FONTE_STN = '1.129.0040'"));
    case 2022:
        return !e.existeLinha(
            QStringLiteral("SELECT FONTE_STN FROM FONTE_STN WHERE FONTE_STN = '9.715'"));
    case 2023:
        return !e.existeLinha(QStringLiteral("SELECT * FROM FONTE_STN WHERE FONTE_STN = '9.605' "));
    default:
        return !e.existeLinha(
            QStringLiteral("SELECT FONTE_STN FROM FONTE_STN WHERE FONTE_STN = '9.721' "));
    }
}

void limpa(Execucao &e, int ano)
{
    if (ano <= 2021) {
        // Codes of the short form get the detail of the long one.
        if (e.existeLinha(kCodigoCurto))
            e.executa(QStringLiteral("UPDATE FONTE_STN SET FONTE_STN = FONTE_STN||'.0000' where "
                                     "substring(fonte_stn from 10 for 1) = ''"));
        if (ano == 2019)
            e.executa(QStringLiteral("DELETE FROM FONTE_STN WHERE FONTE_STN = '1.941.0000'"));
    } else if (ano >= 2023) {
        e.executa(kLimpezaSemUso);
    }
}

} // namespace

std::span<const Linha> catalogoFonteSTN(int exercicio)
{
    if (exercicio < 2019)
        return {};
    return bloco(exercicio).linhas;
}

void atualizaFonteSTN(Execucao &e)
{
    const int ano = e.exercicio();
    if (ano < 2019)
        return;
    struct Fecha
    {
        Execucao &e;
        ~Fecha() { e.fechaPasso(); }
    } fecha{e};
    e.bloco([&] {
        if (!blocoPendente(e, ano))
            return;
        limpa(e, ano);
        e.passo(QStringLiteral("SELECT * FROM FONTE_STN"), QStringLiteral("FONTE_STN"));
        e.grava(Gravador::GravaFonteStn, catalogoFonteSTN(ano));
    });
}

} // namespace catalogo
