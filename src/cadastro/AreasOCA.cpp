// Areas and sub-areas of the child-and-adolescent budget (OCA): the choices
// of the two pick lists that classify an expense action.

#include "ValorInteiro.h"
#include "Verificacoes_Cadastro.h"

namespace {

// A null pointer used as a mark: rows are tested against it by address before their list is split,
// so it must stay distinct from a real list text.
constexpr const char *qualquerSubfuncao = nullptr;

// Rows are matched on function and subfunction together, so one expense action can fall into
// several areas.
struct AreaOCA
{
    // Compared as text with its leading zero: "08" matches, "8" does not.
    const char *funcao;
    const char *subfuncoes; // qualquerSubfuncao: every subfunction
    const char *area;
    const char *nome;
};

const AreaOCA areas[] = {
    {"04", qualquerSubfuncao, "1.10", "Atividades Administrativas"},
    {"08", "243", "3.2", "Exploração Sexual"},
    {"08", "243", "3.3", "Trabalho Infantil"},
    {"08", "243, 244, 234", "3.4", "Assistência Social"},
    {"08", "845", "3.5", "Transferência de Renda às Famílias"},
    {"08", "571, 572, 573", "3.6", "Pesquisas"},
    {"10", "301, 302, 306", "1.1", "Combate à Mortalidade na Infância e Materna"},
    {"10", "301, 302, 306", "1.2", "Promoção da Saúde"},
    {"10", "301, 302, 306", "1.3", "Desnutrição"},
    {"10", "303", "1.6", "Suporte Profilático/Terapêutico"},
    {"10", "302, 303", "1.7", "Combate a Doenças e Agravos"},
    {"10", "304, 305", "1.8", "Combate ao HIV/AIDS"},
    {"10", "304, 571, 572, 573", "1.9", "Pesquisas"},
    {"12", "365, 243", "2.1", "Educação Infantil"},
    {"12", "361", "2.2", "Ensino Fundamental"},
    {"12", "362", "2.3", "Ensino Médio"},
    {"12", "366", "2.4", "Alfabetização de Jovens e Adultos"},
    {"12", "363, 367", "2.6", "Ações de Impossível Desagregação"},
    {"12", "306, 845", "2.7", "Alimentação Escolar"},
    {"12", "361, 362", "2.8", "Combate a Evasão Escolar"},
    {"12", "361, 362, 785", "2.9", "Material Didático e Transporte Escolar"},
    {"12", "128", "2.10", "Capacitação e Qualificação de Professores"},
    {"12", "571, 572, 573", "2.13", "Pesquisas"},
    {"13", "392", "2.11", "Difusão Cultural"},
    {"14", "421, 422, 243, 846", "3.1", "Sistema de Garantias de Direitos"},
    {"14", "571, 572, 573", "3.6", "Pesquisas"},
    {"16", "481, 482", "1.5", "Habitação"},
    {"17", "511, 512", "1.4", "Saneamento"},
    {"27", qualquerSubfuncao, "2.12", "Desporto e Lazer"},
};

// Tied to AreaOCA by the area code alone; the function plays no part here.
struct SubAreaOCA
{
    const char *area;
    const char *subArea;
    const char *nome;
};

// An area with no row here, such as 1.1, simply gets an empty sub-area list.
const SubAreaOCA subAreas[] = {
    {"1.4", "1.4.1", "Abastecimento de Água"},
    {"1.4", "1.4.2", "Esgotamento Sanitário"},
    {"1.4", "1.4.3", "Coleta de Lixo"},
    {"1.4", "1.4.4", "Saneamento"},
    {"2.1", "2.1.1", "Creche"},
    {"2.1", "2.1.2", "Educação Pré-Escolar"},
    {"2.2", "2.2.1", "Ensino Fundamental"},
    {"2.2", "2.2.2", "FUNDEF"},
    {"3.1", "3.1.1", "Defesa dos Direitos das Crianças e Adolescentes"},
    {"3.1", "3.1.2", "Criança/Adolescente em Conflito com a Lei"},
    {"3.1", "3.1.3", "Conselhos Tutelares"},
    {"3.3", "3.3.1", "Erradicação do Trabalho Infantil"},
    {"3.3", "3.3.2", "Qualificação e Capacitação Profissional"},
    {"3.3", "3.3.3", "Educação Profissional"},
    {"3.4", "3.4.1", "Assistência à Criança e ao Adolescente"},
    {"3.4", "3.4.2", "Assistência Comunitária"},
    {"3.4", "3.4.3", "Geração de Renda"},
};

// One pick-list item: "code - name" for display, the code alone as value.
QString item(const QString &tp, const char *codigo, const char *nome)
{
    const QString c = QString::fromUtf8(codigo);
    // For area 2.1, "D" gives "2.1 - Educação Infantil" and "V" gives "2.1". Both kinds come from
    // the same rows in the same order, so position n of one list pairs with position n of the
    // other.
    return tp == QLatin1String("D") ? c + QStringLiteral(" - ") + QString::fromUtf8(nome) : c;
}

bool tipoConhecido(const QString &tp)
{
    return tp == QLatin1String("D") || tp == QLatin1String("V");
}

// Subfunctions are matched as written: "0243" is not "243".
bool contemTexto(const char *lista, const QString &subfuncao)
{
    // The separator is a comma plus one blank, so the lists must be written exactly that way:
    // "243,244" would stay one piece and match neither code.
    return QString::fromUtf8(lista).split(QStringLiteral(", ")).contains(subfuncao);
}

} // namespace

QStringList TVerificacoesCadastro::CarregaComboarea_OCA(const QString &Funcao,
                                                        const QString &SubFuncao, const QString &Tp,
                                                        bool)
{
    QStringList itens;
    // A blank subfunction gives an empty list even for functions "04" and "27", whose rows accept
    // every subfunction.
    if (!tipoConhecido(Tp) || cadastro::branco(Funcao) || cadastro::branco(SubFuncao))
        return itens;
    for (const AreaOCA &a : areas) {
        // The mark is checked first, so contemTexto receives real lists only.
        if (Funcao == QLatin1String(a.funcao) &&
            (a.subfuncoes == qualquerSubfuncao || contemTexto(a.subfuncoes, SubFuncao)))
            itens << item(Tp, a.area, a.nome);
    }
    return itens;
}

QStringList TVerificacoesCadastro::CarregaComboSubArea_OCA(const QString &Area, const QString &Tp,
                                                           bool)
{
    QStringList itens;
    // An unknown type, including a lower-case "d", gives an empty list rather than an error.
    if (!tipoConhecido(Tp) || cadastro::branco(Area))
        return itens;
    for (const SubAreaOCA &s : subAreas) {
        // The whole code must be equal: "3.3" yields 3.3.1 to 3.3.3, while "3" yields nothing.
        if (Area == QLatin1String(s.area))
            itens << item(Tp, s.subArea, s.nome);
    }
    return itens;
}
