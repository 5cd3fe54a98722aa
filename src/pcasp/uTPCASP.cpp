/*
 * Answers, for one state and exercise, which tables, code levels, masks and SQL fragments apply.
 * Construction reads the entity record, builds the MG source expression and settles the three
 * table owners from kRegrasDonos; the later methods combine those stored values with constant
 * tables searched from the top, where the first matching row wins. Whether PCASP is in use is
 * asked of the database on the first call and then kept. Source filters, current-account fields
 * and complementary information are delegated to their own modules, which receive the stored state
 * as arguments. Assign copies the settled state to another engine without running a query.
 */
#include "uTPCASP.h"

#include "ClientDataSet.h"
#include "Configuracao.h"
#include "Exceptions.h"
#include "PacotePCASP.h"
#include "Params.h"
#include "Variant.h"
#include "uTPCASPContaCorrente.h"
#include "uTPCASPFiltrosFonte.h"
#include "uTPCASPInfoComplementar.h"

#include <QStringList>

#include <array>
#include <initializer_list>
#include <optional>

namespace {

// --- state tables -----------------------------------------------------------

const std::array<const char *, kQuantidadeUF> kSiglas = {
    "AC", "AL", "AM", "AP", "BA", "CE", "DF", "ES", "GO", "MA", "MG", "MS", "MT", "PA",
    "PB", "PE", "PI", "PR", "RJ", "RN", "RO", "RR", "RS", "SC", "SE", "SP", "TO",
};

// Rows are found by position and not by uf, so their order must match TPCASPUF exactly.
struct LinhaUF
{
    TPCASPUF uf;
    const char *zerosDetalhamento;
    // Digits of the revenue code: up to 2017, 2018, 2019-2020, from 2021.
    std::array<int, 4> digitosReceita;
};

// clang-format off
const std::array<LinhaUF, kQuantidadeUF> kTabelaUF = {{
    {UfAC, "00", {8, 10, 10, 10}},
    {UfAL, "00000000", {16, 14, 14, 14}},
    {UfAM, "00", {8, 8, 8, 8}},
    {UfAP, "00", {8, 8, 8, 8}},
    {UfBA, "00", {8, 12, 12, 12}},
    {UfCE, "00", {8, 10, 10, 10}},
    {UfDF, "00", {8, 8, 8, 8}},
    {UfES, "00", {8, 8, 8, 8}},
    {UfGO, "00", {8, 8, 8, 8}},
    {UfMA, "00", {8, 8, 8, 10}},
    {UfMG, "00", {8, 8, 8, 8}},
    {UfMS, "00", {8, 8, 8, 12}},
    {UfMT, "0000", {10, 14, 14, 14}},
    {UfPA, "0000", {10, 10, 10, 10}},
    {UfPB, "00", {8, 8, 8, 8}},
    {UfPE, "00", {8, 8, 8, 8}},
    {UfPI, "00", {8, 8, 8, 8}},
    {UfPR, "0000", {12, 14, 14, 14}},
    {UfRJ, "00", {8, 8, 8, 10}},
    {UfRN, "00", {8, 10, 10, 10}},
    {UfRO, "000000", {14, 14, 14, 14}},
    {UfRR, "00", {8, 8, 8, 8}},
    {UfRS, "000000", {14, 14, 14, 14}},
    {UfSC, "00", {8, 8, 8, 8}},
    {UfSE, "00", {8, 8, 8, 8}},
    {UfSP, "00", {8, 8, 10, 10}},
    {UfTO, "00000000", {16, 16, 16, 16}},
}};
// clang-format on

bool umDe(const QString &valor, std::initializer_list<const char *> lista)
{
    for (const char *s : lista)
        if (valor == QLatin1String(s))
            return true;
    return false;
}

int anoDe(const QString &exercicio)
{
    return plat::Variant(exercicio).toInt();
}

// --- owners of the revenue, expense and chart tables ------------------------

enum class Dono {
    Proprio,   // the entity's own state
    Padrao,    // the standard model ("SP")
    PorColuna, // "SP" when the ESTADOS_PCASP column is "S", else the own state
};

enum class CondicaoAno { Qualquer, Desde, Antes };

struct RegraDonos
{
    std::initializer_list<const char *> estados; // empty: any state
    // Desde includes the year itself and Antes excludes it, so MA in 2020 takes the first row of
    // the table and MA in 2019 the second.
    CondicaoAno condicao;
    int ano;
    Dono receita;
    Dono despesa;
    Dono plano;
};

// The first matching row decides all three owners.
// clang-format off
const RegraDonos kRegrasDonos[] = {
    {{"MA"}, CondicaoAno::Desde, 2020, Dono::Proprio, Dono::Proprio, Dono::Proprio},
    {{"MA"}, CondicaoAno::Antes, 2020, Dono::Padrao, Dono::Padrao, Dono::Padrao},
    {{"RR", "PI", "PB"}, CondicaoAno::Antes, 2014, Dono::Padrao, Dono::Padrao, Dono::Padrao},
    {{"PE"}, CondicaoAno::Antes, 2014, Dono::PorColuna, Dono::PorColuna, Dono::Padrao},
    {{}, CondicaoAno::Qualquer, 0, Dono::PorColuna, Dono::PorColuna, Dono::PorColuna},
};
// clang-format on

// --- revenue-code levels and masks ------------------------------------------

struct RegraNivel
{
    // The filled-in conditions of a row must all hold. Rows are tried in order, so a specific row
    // has to stand above the one with empty lists that ends each half of the table.
    bool nova;                                          // new revenue structure
    std::initializer_list<const char *> estados;        // entity state; empty: any
    std::initializer_list<const char *> estadosReceita; // F_UF_RECEITA; empty: any
    int anoMinimo;                                      // 0: any year
    int niveis;
};

// clang-format off
const RegraNivel kNiveisReceita[] = {
    {true, {"RS", "MT", "TO", "RO", "PR", "AL"}, {}, 0, 11},
    {true, {"BA"}, {}, 0, 10},
    {true, {"MS"}, {}, 2021, 10},
    {true, {"AC", "CE", "PA", "RN"}, {}, 0, 9},
    {true, {}, {"SP", "ES", "MA"}, 2019, 9},
    {true, {}, {}, 0, 8},
    {false, {"TO", "AL"}, {}, 0, 11},
    {false, {"RO", "RS"}, {}, 0, 10},
    {false, {"PR"}, {}, 0, 9},
    {false, {"MT", "PA", "AC"}, {}, 0, 8},
    {false, {}, {}, 0, 7},
};
// clang-format on

struct RegraMascara
{
    bool nova;
    // The first four digits of a mask cover four levels and each later group one more: 11 levels
    // are "0000" plus seven groups. The row with 0 accepts any count, so it must come last among
    // the rows with the same nova.
    int niveis; // 0: any other count
    const char *mascara;
};

// clang-format off
const RegraMascara kMascarasReceita[] = {
    {true, 11, "0000\\.00\\.0\\.0\\.00\\.00\\.00\\.00;1;_"},
    {true, 10, "0000\\.00\\.0\\.0\\.00\\.00\\.00;1;_"},
    {true, 9, "0000\\.00\\.0\\.0\\.00\\.00;1;_"},
    {true, 0, "0000\\.00\\.0\\.0\\.00;1;_"},
    {false, 11, "0000\\.00\\.00\\.00\\.00\\.00\\.00\\.00;1;_"},
    {false, 10, "0000\\.00\\.00\\.00\\.00\\.00\\.00;1;_"},
    {false, 9, "0000\\.00\\.00\\.00\\.00\\.00;1;_"},
    {false, 8, "0000\\.00\\.00\\.00\\.00;1;_"},
    {false, 0, "0000\\.00\\.00\\.00;1;_"},
};
// clang-format on

bool contem(std::initializer_list<const char *> lista, const QString &valor)
{
    // The empty list needs its own test, because umDe finds nothing in it and would turn "any"
    // into "none".
    return lista.size() == 0 || umDe(valor, lista);
}

// --- reading packets --------------------------------------------------------

using Pacote = PacotePCASP;

std::optional<QString> &cnpjFonteGrupoMG()
{
    // One value shared by all engines of the process. The optional keeps "never set" apart from
    // "set to an empty text", and the latter also overrides the settings.
    static std::optional<QString> valor;
    return valor;
}

} // namespace

// The text is compared whole, so blanks round the abbreviation give -1; the TPCASP constructor
// trims its state for that kind of reason.
int RetornaUF(const QString &uf)
{
    for (int i = 0; i < kQuantidadeUF; ++i)
        if (uf.compare(QLatin1String(kSiglas[size_t(i)]), Qt::CaseInsensitive) == 0)
            return i;
    return -1;
}

QString SiglaUF(TPCASPUF uf)
{
    return QLatin1String(kSiglas[uf]);
}

// uf indexes the table unchecked. A -1 from RetornaUF has to be caught before the cast, as
// DigitosDetalhamentoDespesa does.
QString ZerosDetalhamentoDespesa(TPCASPUF uf)
{
    return QLatin1String(kTabelaUF[uf].zerosDetalhamento);
}

// The bands are tested from the latest down, with 2019 and 2020 sharing the third entry: UfMA
// gives 8 for 2020 and 10 for 2021.
int DigitosCodigoReceita(TPCASPUF uf, int ano)
{
    const auto &d = kTabelaUF[uf].digitosReceita;
    if (ano > 2020)
        return d[3];
    if (ano >= 2019)
        return d[2];
    if (ano == 2018)
        return d[1];
    return d[0];
}

// --- TPCASP -----------------------------------------------------------------

void TPCASP::setCNPJFonteGrupoMG(const QString &cnpj)
{
    cnpjFonteGrupoMG() = cnpj;
}

QString TPCASP::CNPJFonteGrupoMG()
{
    if (cnpjFonteGrupoMG())
        return *cnpjFonteGrupoMG();
    return Configuracao::valor(QStringLiteral("CNPJFonteGrupoMG"));
}

// FCunsultaUtilizaPcasp stays false here, so UtilizaPcasp answers false without a query until
// Assign copies the state of another engine.
TPCASP::TPCASP()
    : _CdsNMSC(std::make_unique<plat::ClientDataSet>(QStringLiteral("_CdsNMSC")))
{}

TPCASP::TPCASP(const QString &Estado, const QString &Exercicio,
               std::shared_ptr<IPCASPDataAccess> DataAccess, int _DB)
    : FDataAccess(std::move(DataAccess))
    , FExercicio(Exercicio)
    , FDB(_DB)
    , _CdsNMSC(std::make_unique<plat::ClientDataSet>(QStringLiteral("_CdsNMSC")))
    // The entity record keeps the state as typed; every rule of the engine
    // and the ESTADOS_PCASP row are keyed by the upper-case abbreviation.
    , FEstado(Estado.trimmed().toUpper())
    , FCunsultaUtilizaPcasp(true)
{
    // A negative number means that no entity was named. That is accepted only while cadcli holds
    // at most one, since FiltraDBPCASP then adds no condition and the queries below read the table
    // unfiltered.
    if (_DB < 0) {
        Pacote qtd(acesso().ExecutaSQLPrincipal(QStringLiteral("select count(CGC) from cadcli ")));
        if (qtd.primeiraColuna().toInt() > 1)
            throw plat::Exception(QStringLiteral(
                "Necessário informar o DB no construtor da classe “TPCASP” do Projeto!"));
    }
    {
        Pacote p(acesso().ExecutaSQLPrincipal(QStringLiteral("select pcasp from cadcli ") +
                                              FiltraDBPCASP(QString(), QStringLiteral("WHERE"))));
        // Any value other than exactly "S" counts as inactive.
        FPCASPAtivo = p.primeiraColuna().toString() == QLatin1String("S");
    }
    if (FEstado == QLatin1String("MG")) {
        Pacote p(acesso().ExecutaSQLPrincipal(QStringLiteral("select cgc from cadcli ") +
                                              FiltraDBPCASP(QString(), QStringLiteral("WHERE"))));
        const QString cgc = p.texto(QStringLiteral("CGC"));
        const QString especial = CNPJFonteGrupoMG();
        // The special entity must be tested first, because the 2022 limit would also take its
        // years; from 2018 on it follows the general rules. Up to 2022 both columns are padded
        // with zeros and cut: foncodigo "5" becomes "05" and gives "5", vingrupo "18" becomes
        // "018" and gives "18", together "518". nullif turns an empty column into null, so it is
        // not padded into zeros. For MG an exercise that is not a number already fails here, in
        // construction.
        if (!especial.isEmpty() && cgc == especial && Ano() <= 2017)
            FFiltroFonte = QStringLiteral(" CONDIA_TCE.fongrupo || CONDIA_TCE.foncodigo ");
        else if (Ano() <= 2022)
            FFiltroFonte = QStringLiteral(
                "SUBSTRING(LPAD(nullif(CONDIA_TCE.foncodigo, ''), 2, '0') from 2 for 1) || "
                "SUBSTRING(LPAD(nullif(CONDIA_TCE.vingrupo, ''), 3, '0') from 2 for 2)");
        else
            FFiltroFonte =
                QStringLiteral(" CONDIA_TCE.fonINDUSO||CONDIA_TCE.fonGRUPO||CONDIA_TCE.foncodigo ");
    }
    // Needs FEstado and FExercicio, and leaves the owners that NivelReceita and the fragment
    // methods rely on.
    ConfiguraTabelasEstado();
}

TPCASP::~TPCASP() = default;

QString TPCASP::FiltraDBPCASP(const QString &alias, const QString &prefixo) const
{
    // The prefix is dropped together with the condition, so a query without an entity number does
    // not end in a bare WHERE. With FDB 3, alias "c" and prefix "WHERE", the result reads WHERE
    // c.DB = 3, with blanks round it so that it can be appended to any clause.
    if (FDB < 0)
        return {};
    QString p;
    if (!prefixo.trimmed().isEmpty())
        p = QLatin1Char(' ') + prefixo.trimmed() + QLatin1Char(' ');
    if (!alias.trimmed().isEmpty())
        p += alias.trimmed() + QLatin1Char('.');
    return QLatin1Char(' ') + p + QStringLiteral("DB = ") + QString::number(FDB) + QLatin1Char(' ');
}

IPCASPDataAccess &TPCASP::acesso() const
{
    // Only an engine made empty and never assigned lacks it.
    if (!FDataAccess)
        throw plat::Exception(QStringLiteral("Acesso a dados do PCASP não informado."));
    return *FDataAccess;
}

int TPCASP::Ano() const
{
    return anoDe(FExercicio);
}

// Reads the three column switches of the state, then takes all the owners from the first rule that
// applies. The last row of kRegrasDonos asks for no state and no year, so the owners are always
// filled in when the query succeeds.
void TPCASP::ConfiguraTabelasEstado()
{
    Pacote p(acesso().ExecutaSQLPCASP(
        QStringLiteral("select UTILIZA_RECEITA_PADRAO,UTILIZA_DESPESA_PADRAO,UTILIZA_PLANO_PADRAO "
                       "from ESTADOS_PCASP where uf = ") +
        plat::quotedSql(FEstado)));
    const auto regraAplica = [this](const RegraDonos &r) {
        // The state is tested before the year, so the exercise is converted to a number only for
        // states that have a row with a year.
        if (r.estados.size() && !umDe(FEstado, r.estados))
            return false;
        switch (r.condicao) {
        case CondicaoAno::Qualquer:
            return true;
        case CondicaoAno::Desde:
            return Ano() >= r.ano;
        case CondicaoAno::Antes:
            return Ano() < r.ano;
        }
        return false;
    };
    // Whether an owner is the standard model: by the rule, or by the column.
    const auto padrao = [&p](Dono d, const char *coluna) {
        // The column is consulted only for PorColuna; Proprio and Padrao are settled whatever the
        // database says.
        return d == Dono::Padrao ||
               (d == Dono::PorColuna && p.texto(QLatin1String(coluna)) == QLatin1String("S"));
    };
    const auto sigla = [this](bool ehPadrao) { return ehPadrao ? QStringLiteral("SP") : FEstado; };
    // PE in 2013 takes its revenue and expense owners from the columns but its chart always from
    // "SP"; in 2014 it falls through to the last row, and the column decides the chart too.
    for (const RegraDonos &r : kRegrasDonos) {
        if (!regraAplica(r))
            continue;
        F_UF_RECEITA = sigla(padrao(r.receita, "UTILIZA_RECEITA_PADRAO"));
        F_UF_DESPESA = sigla(padrao(r.despesa, "UTILIZA_DESPESA_PADRAO"));
        // Kept as a flag of its own because F_UF_PLANO cannot tell: an entity of SP that uses its
        // own chart also has "SP" there.
        FUtilizaPlanoPadrao = padrao(r.plano, "UTILIZA_PLANO_PADRAO");
        F_UF_PLANO = sigla(FUtilizaPlanoPadrao);
        return;
    }
}

bool TPCASP::ConsultaUtilizaPcasp()
{
    // For PA in 2014 the entity's own flag is enough to answer yes. Without the flag the starting
    // year of the state decides, as for any other state.
    if (FExercicio == QLatin1String("2014") && FEstado == QLatin1String("PA") && FPCASPAtivo)
        return true;
    Pacote p(acesso().ExecutaSQLPCASP(
        QStringLiteral("select exerc_inicial from ESTADOS_PCASP where uf = ") +
        plat::quotedSql(FEstado)));
    // Ordinal text order, as the years are stored: an empty value comes first.
    return p.primeiraColuna().toString().compare(FExercicio, Qt::CaseSensitive) <= 0;
}

int TPCASP::VersaoEventos()
{
    Pacote p(acesso().ExecutaSQLPCASP(
        QStringLiteral("SELECT FIRST 1 COALESCE(NROVERSAOEVENTO,0) VERSAO FROM VERSAO")));
    return p.vazio() ? 0 : p.primeiraColuna().toInt();
}

bool TPCASP::VersaoEventosMinima(int versao)
{
    // EGiveUp goes on to the caller, while any other standard exception, such as a failed query,
    // reads as "version not reached".
    try {
        return VersaoEventos() >= versao;
    } catch (const plat::EGiveUp &) {
        throw;
    } catch (const std::exception &) {
        return false;
    }
}

bool TPCASP::UtilizaPcasp()
{
    if (FCunsultaUtilizaPcasp) {
        // The flag is cleared only after the query has returned, so a query that throws leaves no
        // answer stored and is tried again on the next call.
        FUtilizaPcasp = ConsultaUtilizaPcasp();
        FCunsultaUtilizaPcasp = false;
    }
    return FUtilizaPcasp;
}

bool TPCASP::UtilizaDetalhamentoEstadual()
{
    return UtilizaPcasp() && umDe(FEstado, {"PR", "TO", "RO", "MT", "AL", "RS", "PA"});
}

bool TPCASP::UtilizaPlanoPadrao()
{
    return FUtilizaPlanoPadrao;
}

QString TPCASP::Get_UF_RECEITA()
{
    return F_UF_RECEITA;
}

QString TPCASP::Get_UF_DESPESA()
{
    return F_UF_DESPESA;
}

QString TPCASP::Get_UF_PLANO()
{
    return F_UF_PLANO;
}

bool TPCASP::NovaEstruturaReceita()
{
    const int ano = Ano();
    // TO moves to the new structure one year after the others: 2018 is still old for it and 2019
    // is new.
    return !(ano < 2018 || (ano == 2018 && FEstado == QLatin1String("TO")));
}

int TPCASP::NivelReceita()
{
    const bool nova = NovaEstruturaReceita();
    for (const RegraNivel &r : kNiveisReceita) {
        // The entity's state and the owner of its revenue table are separate conditions. An entity
        // of GO that uses the "SP" table has 8 levels in 2018 and 9 from 2019, because that row
        // has a minimum year.
        if (r.nova != nova || !contem(r.estados, FEstado) ||
            !contem(r.estadosReceita, F_UF_RECEITA))
            continue;
        if (r.anoMinimo && Ano() < r.anoMinimo)
            continue;
        return r.niveis;
    }
    return 7;
}

QString TPCASP::MascaraReceita()
{
    const bool nova = NovaEstruturaReceita();
    const int niveis = NivelReceita();
    // PR in 2017 is in the old structure with 9 levels, so it takes the old mask with five groups
    // after the first four digits.
    for (const RegraMascara &r : kMascarasReceita)
        if (r.nova == nova && (r.niveis == 0 || r.niveis == niveis))
            return QLatin1String(r.mascara);
    return {};
}

QString TPCASP::MascaraFonte()
{
    const int ano = Ano();
    return ano >= 2019 && ano <= 2021 ? QStringLiteral("9.999.9999;1;")
                                      : QStringLiteral("9.999;1;");
}

// The width is the length of the state's zeros: "mt" gives 4 and "AL" gives 8.
int TPCASP::DigitosDetalhamentoDespesa(const QString &uf)
{
    const int i = RetornaUF(uf);
    // A text that names no state has no entry, so no digits.
    return i < 0 ? 0 : int(ZerosDetalhamentoDespesa(TPCASPUF(i)).size());
}

QString TPCASP::FiltroFonteTransferencia(const QString &alias, std::uint8_t tipo,
                                         const ListaControle &lista)
{
    return FiltrosFonte::Transferencia(FEstado, FExercicio, alias, tipo, lista);
}

QString TPCASP::FiltroFonteAplicacao(const QString &alias, std::uint8_t tipo,
                                     const ListaControle &lista)
{
    return FiltrosFonte::Aplicacao(FEstado, FExercicio, alias, tipo, lista);
}

QString TPCASP::FiltroFonteAplicacaoDetalhada(const QString &primeiroAlias,
                                              const QString &segundoAlias, TTipoAplicacao tipo,
                                              const ListaControle &lista)
{
    return FiltrosFonte::AplicacaoDetalhada(FEstado, FExercicio, primeiroAlias, segundoAlias, tipo,
                                            lista);
}

// --- current-account key fields and balance-matrix fragments ------------------

void TPCASP::RetornaCamposContaCorrente(int Tipo, const QString &Formato, VarianteTexto &resultado)
{
    // The rules go by the owner of the chart, not by the entity's state. FFiltroFonte is empty for
    // every state but MG.
    ContaCorrente::Retorna({F_UF_PLANO, FExercicio, FFiltroFonte}, Tipo, Formato, resultado);
}

void TPCASP::RetornaSQLInfoComplementar(int Tipo, const QString &Parte, VarianteTexto &resultado)
{
    // The level count goes as a callable bound to this engine, so NivelReceita runs only when the
    // callable is invoked, and the engine must still exist then. The MSC variant below passes an
    // empty one.
    InfoComplementar::Retorna(
        {FExercicio, FEstado, F_UF_RECEITA, [this] { return NivelReceita(); }}, Tipo, Parte,
        resultado);
}

void TPCASP::RetornaSQLInfoComplementarMSC(int Tipo, const QString &Parte, VarianteTexto &resultado)
{
    InfoComplementar::RetornaMSC({FExercicio, FEstado, F_UF_RECEITA, {}}, Tipo, Parte, resultado);
}

DataPacket TPCASP::ListaNaturezaDespesaFederal()
{
    return acesso().ExecutaSQLPCASP(
        QStringLiteral("select CATEC,DESCRICAO,TIPO FROM TABCATEC WHERE UF = 'ZZ' AND ANO = ") +
        plat::quotedSql(FExercicio) + QLatin1Char(' '));
}

bool TPCASP::NaturezaDespesaMaterial(const QString &catec)
{
    QString codigo = catec;
    codigo.remove(QLatin1Char('.'));
    // The positions assume one digit each for category and group: "3.3.90.30.01" becomes
    // "33903001", with "90" at 2 and "30" at 4, and counts as material. A code that is too short
    // gives empty pieces and so false.
    const QString modalidade = codigo.mid(2, 2);
    const QString elemento = codigo.mid(4, 2);
    // Tested before the element, so modality 71 is never material, not even with element 30.
    if (modalidade == QLatin1String("71"))
        return false;
    if (elemento == QLatin1String("30"))
        return true;
    return elemento == QLatin1String("32") && FEstado == QLatin1String("MT") && Ano() >= 2020;
}

bool TPCASP::UtilizaTabelaFonteEstadual()
{
    if (Ano() < 2022)
        return false;
    // The owner of the chart is tested, not the entity's state: an entity of AC counts when it
    // uses the "SP" chart and does not with its own.
    return umDe(F_UF_PLANO, {"AL", "CE", "ES", "GO", "MA", "MG", "MS", "MT", "PA", "PB", "PI", "PR",
                             "RO", "RR", "RS", "SP", "TO"});
}

// Makes the target a copy of this engine, creating it when the pointer is empty. Data access is
// shared with the target, and the owners and the PCASP answer are copied as already settled. A
// field added to the class has to be added here too, or the target keeps its old value.
void TPCASP::Assign(std::shared_ptr<IPCASP> &alvo)
{
    if (!alvo)
        alvo = std::make_shared<TPCASP>();
    // The type is checked before any field is written, so a target of another class is left as it
    // was.
    auto *t = dynamic_cast<TPCASP *>(alvo.get());
    if (!t)
        throw plat::Exception(QStringLiteral("Invalid class typecast"));
    // Without this return, assigning an engine to itself would throw away its expense-nature
    // cache.
    if (t == this)
        return;
    t->FDataAccess = FDataAccess;
    t->FPCASPAtivo = FPCASPAtivo;
    t->FExercicio = FExercicio;
    t->FDB = FDB;
    // The expense-nature cache is not copied: the target starts a fresh one.
    t->_CdsNMSC = std::make_unique<plat::ClientDataSet>(QStringLiteral("_CdsNMSC"));
    t->FEstado = FEstado;
    t->FFiltroFonte = FFiltroFonte;
    t->FUtilizaPcasp = FUtilizaPcasp;
    t->FUtilizaPlanoPadrao = FUtilizaPlanoPadrao;
    t->FCunsultaUtilizaPcasp = FCunsultaUtilizaPcasp;
    t->F_UF_RECEITA = F_UF_RECEITA;
    t->F_UF_DESPESA = F_UF_DESPESA;
    t->F_UF_PLANO = F_UF_PLANO;
}
