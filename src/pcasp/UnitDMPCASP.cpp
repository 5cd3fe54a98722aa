/*
 * Decides which state audit-court system applies to the entity and, on top of those tests, runs
 * the PCASP data module: version checks, source and detail rules, and account filters. The tests
 * read the main data module's entity row, and a match also stores the system name in SistemaTCE,
 * so a test changes shared state. TdmPCASP defines its datasets on construction but gives them a
 * connection and SQL only when they open, once the main module exists. RegistraPCASP installs the
 * callbacks through which engines are created and handed over, so it has to run before those
 * callbacks are used.
 */
#include "UnitDMPCASP.h"

#include "BaseDados.h"
#include "Exceptions.h"
#include "Messages.h"
#include "Params.h"
#include "TrataErros.h"
#include "Variant.h"
#include "classe.cadcli.h"
#include "funcoes.h"
#include "uTPCASP.h"
#include "uTPCASPDataZELT.h"

QString SistemaTCE;
TdmPCASP *dmPCASP = nullptr;

namespace {

// Looks the global up on each call because this module is constructed while dm is still null; an
// early use raises an exception instead of dereferencing null.
Tdm &modulo()
{
    if (!dm)
        throw plat::Exception(QStringLiteral("O módulo de dados principal não foi criado."));
    return *dm;
}

// The entity row the tests read: the main data module's CADCLI query.
plat::ClientDataSet &cliente()
{
    plat::ClientDataSet &q = modulo().qrCliente;
    if (!q.active())
        q.open();
    return q;
}

// Converts through Variant because QString::toInt would turn non-numeric text into 0 without an
// error.
int comoInteiro(const QString &texto)
{
    return plat::Variant(texto).toInt();
}

int exercicioCliente()
{
    return comoInteiro(cliente().fieldByName(QStringLiteral("MEXER"))->asString());
}

// The entity record's exercise as a number (the entity row's while there is
// no record).
int exercicioEntidade()
{
    if (modulo().Cadcli)
        return comoInteiro(modulo().Cadcli->Exercicio());
    return exercicioCliente();
}

// One court system: the state it belongs to, the first exercise it covers
// and the name it records.
struct SistemaTribunal
{
    const char *uf;
    int exercicioMinimo; // 0: any exercise
    const char *sistema;
    const char *sistemaDesde2022; // nullptr: the same name every year
    bool maiusculas = true;       // the stored state is upper-cased first
};

// clang-format off
const SistemaTribunal kECONTAS{"PA", 0, "ECONTAS", nullptr};
// With a minimum of 2012, a PR entity in exercise 2011 fails the test before its state is even
// read, and SistemaTCE keeps its previous value.
const SistemaTribunal kSIMAM{"PR", 2012, "SIMAM", nullptr};
const SistemaTribunal kAUDESP{"SP", 2006, "AUDESP", nullptr};
const SistemaTribunal kSICAP{"TO", 0, "SICAP", nullptr};
// The only entry with a second name: exercise 2021 records "SICAP", 2022 records "SIAP". "SICAP"
// is also what TO records, so the name alone does not identify the state.
const SistemaTribunal kSICAPAL{"AL", 0, "SICAP", "SIAP"};
// PE, PI and SE record the same name; code that must tell them apart has to call the tests, not
// compare SistemaTCE.
const SistemaTribunal kSAGRESPE{"PE", 0, "SAGRES", nullptr};
const SistemaTribunal kSAGRESPI{"PI", 0, "SAGRES", nullptr};
const SistemaTribunal kSAGRESSE{"SE", 0, "SAGRES", nullptr};
const SistemaTribunal kSAEPC{"GO", 0, "SAEPC", nullptr};
// With upper-casing off, a state stored as "mg" does not match here, while "pa" would match
// kECONTAS.
const SistemaTribunal kSICOM{"MG", 0, "SICOM", nullptr, false};
const SistemaTribunal kAPLIC{"MT", 0, "APLIC", nullptr};
const SistemaTribunal kSIAPC{"RS", 0, "SIAPC", nullptr};
const SistemaTribunal kSIGAP{"RO", 0, "SIGAP", nullptr};
const SistemaTribunal kSIM{"CE", 0, "SIM", nullptr};
// clang-format on

// Nothing is cached: each call reads the entity row again.
bool testa(const SistemaTribunal &s)
{
    plat::ClientDataSet &q = cliente();
    if (s.exercicioMinimo && exercicioCliente() < s.exercicioMinimo)
        return false;
    QString est = q.fieldByName(QStringLiteral("EST"))->asString();
    if (s.maiusculas)
        est = est.toUpper();
    if (est != QLatin1String(s.uf))
        return false;
    // Reached only after a full match, so a failed test never overwrites the name left by an
    // earlier one.
    SistemaTCE = QLatin1String(s.sistemaDesde2022 && exercicioCliente() >= 2022 ? s.sistemaDesde2022
                                                                                : s.sistema);
    return true;
}

QString semPontos(const QString &texto)
{
    QString s = texto;
    s.remove(QLatin1Char('.'));
    return s;
}

// Significant length of a revenue code by its level count and structure.
int comprimentoReceita(int niveis, bool nova)
{
    // Each level above 8 adds two digits, and the new structure is two digits shorter than the
    // old: level 10 gives 12 or 14, level 11 gives 14 or 16. Any other level count falls back to 8
    // in both structures.
    switch (niveis) {
    case 11:
        return nova ? 14 : 16;
    case 10:
        return nova ? 12 : 14;
    case 9:
        return nova ? 10 : 12;
    case 8:
        return nova ? 8 : 10;
    default:
        return 8;
    }
}

// Checks for a row first, so a lookup that finds nothing reads as empty text, which the callers
// treat as no match.
QString textoOuVazio(plat::ClientDataSet &cds, const QString &campo)
{
    return cds.isEmpty() ? QString() : cds.fieldByName(campo)->asString();
}

} // namespace

// Only an exact "S" counts; an empty value or a lower-case "s" answers false.
bool UsaPCASP()
{
    return cliente().fieldByName(QStringLiteral("PCASP"))->asString() == QLatin1String("S");
}

// clang-format off
bool EhECONTAS() { return testa(kECONTAS); }
bool EhSIMAM() { return testa(kSIMAM); }
bool EhAUDESP() { return testa(kAUDESP); }
bool EhSICAP() { return testa(kSICAP); }
bool EhSICAPAL() { return testa(kSICAPAL); }
bool EhSAGRESPE() { return testa(kSAGRESPE); }
bool EhSAGRESPI() { return testa(kSAGRESPI); }
bool EhSAGRESSE() { return testa(kSAGRESSE); }
bool EhSAEPC() { return testa(kSAEPC); }
bool EhSICOM() { return testa(kSICOM); }
bool EhAPLIC() { return testa(kAPLIC); }
bool EhSIAPC() { return testa(kSIAPC); }
bool EhSIGAP() { return testa(kSIGAP); }
bool EhSIM() { return testa(kSIM); }
// clang-format on

// --- TdmPCASP -----------------------------------------------------------------

TdmPCASP::TdmPCASP()
{
    // The newest instance becomes the global one, which the destructor takes into account.
    dmPCASP = this;
    // Builds one field definition; size 0 and not required are the defaults, used for the Float
    // and Memo columns.
    const auto campo = [](const char *nome, plat::FieldType tipo, int tamanho = 0,
                          bool obrigatorio = false) {
        plat::FieldDef d;
        d.name = QLatin1String(nome);
        d.type = tipo;
        d.size = tamanho;
        d.required = obrigatorio;
        return d;
    };
    using plat::FieldType;
    CdsValidaCatec.addPersistentField(campo("CATEC", FieldType::String, 12));
    CdsValidaCatec.addPersistentField(campo("NOME", FieldType::String, 60, true));
    CdsValidaCatec.addPersistentField(campo("TIPO_CAT", FieldType::String, 1));
    // The hook captures this, which stays valid because the class cannot be copied and owns the
    // dataset. SQL and connection are set again at each opening.
    CdsValidaCatec.beforeOpen = [this](plat::DataSet &) { QrValidaCatecBeforeOpen(); };

    CDSCONPLA_TCE.addPersistentField(campo("BALCO", FieldType::String, 21, true));
    CDSCONPLA_TCE.addPersistentField(campo("TITCO", FieldType::String, 90));
    CDSCONPLA_TCE.addPersistentField(campo("D_C", FieldType::String, 1));
    CDSCONPLA_TCE.addPersistentField(campo("CREDIT", FieldType::Float));
    CDSCONPLA_TCE.addPersistentField(campo("DEBIT", FieldType::Float));
    CDSCONPLA_TCE.addPersistentField(campo("SALDO", FieldType::Float));
    CDSCONPLA_TCE.addPersistentField(campo("TIPO", FieldType::String, 1));
    CDSCONPLA_TCE.addPersistentField(campo("GRUPO", FieldType::String, 1));
    CDSCONPLA_TCE.addPersistentField(campo("ESPECIFIC", FieldType::String, 50));
    CDSCONPLA_TCE.addPersistentField(campo("FUNCAO", FieldType::Memo));
    CDSCONPLA_TCE.beforeOpen = [this](plat::DataSet &) { SQLCDSCONPLA_TCEBeforeOpen(); };

    // Failed updates are reported in Portuguese and stay in the change log.
    const auto reconcilia = [](plat::ClientDataSet &, plat::ClientDataSet::UpdateStatus,
                               const QString &mensagem) { TrataErro(mensagem); };
    CdsValidaCatec.onReconcileError = reconcilia;
    CDSCONPLA_TCE.onReconcileError = reconcilia;
}

// Releases this module's share of the engine first, then clears the global only if it still points
// here, so destroying an older instance does not unset a newer one.
TdmPCASP::~TdmPCASP()
{
    PCASP_OBJ.reset();
    if (dmPCASP == this)
        dmPCASP = nullptr;
}

// Gives a borrowed pointer that dm keeps owning. Unlike modulo(), it answers null rather than
// raising when the main module is missing.
TCadCli *TdmPCASP::_CadCli() const
{
    return dm ? dm->Cadcli.get() : nullptr;
}

// The data module is made before the main one: its datasets find the
// entity database when they open.
void TdmPCASP::SQLCDSCONPLA_TCEBeforeOpen()
{
    CDSCONPLA_TCE.setConnection(&modulo().Conexao);
    CDSCONPLA_TCE.setCommandText(QStringLiteral("SELECT * FROM CONPLA_TCE ") +
                                 RetornaFiltroDB(QString(), QStringLiteral("WHERE")));
}

// The filter is joined with AND because the statement already has a WHERE. The coalesce makes a
// null excluido count as not excluded; without it, such rows would drop out of the comparison.
void TdmPCASP::QrValidaCatecBeforeOpen()
{
    CdsValidaCatec.setConnection(&modulo().Conexao);
    CdsValidaCatec.setCommandText(
        QStringLiteral("select catec, nome, TIPO_CAT from tabcatec where valido = 'S' and "
                       "coalesce(excluido, 'N') <> 'S' ") +
        RetornaFiltroDB(QString(), QStringLiteral("AND")));
}

// Rules are tried in order and the first that holds answers. The HABIL_FONRO parameter can switch
// the result on for any state, but a value other than "S" does not switch it off. Each matching
// court test along the way also updates SistemaTCE.
bool TdmPCASP::Usa_Fonro()
{
    plat::ClientDataSet &cds = modulo().cdsCliente;
    if (!cds.active())
        cds.open();
    // Read on demand, so the text is converted to a number only for PI and PE, whose rules compare
    // years.
    const auto mexer = [&cds] { return cds.fieldByName(QStringLiteral("mexer"))->asString(); };
    // For MT, exercise 2013 qualifies even when the entity does not use PCASP.
    if (EhAPLIC() && (UsaPCASP() || mexer() == QLatin1String("2013")))
        return true;
    if (modulo().RETORNA_PARAMETRO(QStringLiteral("CONTAS"), QStringLiteral("HABIL_FONRO")) ==
        QLatin1String("S"))
        return true;
    if (EhSIGAP() || EhECONTAS() || EhSIAPC())
        return true;
    if (EhSAGRESPI() && comoInteiro(mexer()) >= 2020)
        return true;
    if (EhSAGRESPE() && comoInteiro(mexer()) >= 2021)
        return true;
    if (EhSAGRESSE() || EhSIM())
        return true;
    if (EhSICAPAL() && exercicioEntidade() >= 2022)
        return true;
    return EhSICOM() && exercicioEntidade() >= 2023;
}

bool TdmPCASP::AtivaNivelDetalha(const QString &varFicha)
{
    if (!EhAPLIC())
        return false;
    plat::ClientDataSet &aux = modulo().cdsAux;
    aux.close();
    aux.setCommandText(QStringLiteral("SELECT TCEMT_NIVELDETALHA as nivel FROM CADCLI ") +
                       RetornaFiltroDB(QString(), QStringLiteral("WHERE")));
    aux.open();
    // Copied out before closing, because the same shared dataset is reused for the next query.
    const QString nivel = textoOuVazio(aux, QStringLiteral("nivel"));
    aux.close();
    aux.setCommandText(
        QStringLiteral("SELECT Coalesce(dotac, 0) dotac, credito FROM desdis where ficha = ") +
        plat::quotedSql(varFicha) + QLatin1Char(' ') +
        RetornaFiltroDB(QString(), QStringLiteral("AND")));
    aux.open();
    const QString dotac = textoOuVazio(aux, QStringLiteral("dotac"));
    const QString credito = textoOuVazio(aux, QStringLiteral("credito"));
    // Level "M" is required in both cases, together with a zero or null dotac or a credito of
    // "OR". A ficha without a row gives two empty texts and therefore false.
    return (dotac == QLatin1String("0") || credito == QLatin1String("OR")) &&
           nivel == QLatin1String("M");
}

bool TdmPCASP::TABDEF_OK_PCASP(bool MSG)
{
    const QString cr = QuebraLinha();
    bool resultado = true;
    Tdm &m = modulo();
    plat::ClientDataSet &aux = m.cdsAux;
    aux.close();
    aux.setCommandText(QStringLiteral("SELECT NROSCRIPT FROM VERSAO"));
    aux.open();
    // An empty VERSAO table counts as script 0 and so fails the minimum; 18617 fails too, 18618
    // passes.
    const int script =
        aux.isEmpty() ? 0 : aux.fieldByName(QStringLiteral("NROSCRIPT"))->asInteger();
    if (script < 18618) {
        resultado = false;
        if (MSG)
            MensagemOK(QStringLiteral("Para utilizar essa versão do contas será necessário "
                                      "ATUALIZAR O TABDEF no mínimo para o script ") +
                           QStringLiteral("18618") + QStringLiteral(" !") + cr +
                           QStringLiteral("O script atual do seu banco de dados é ") +
                           QString::number(script) + QStringLiteral(".") + cr +
                           QStringLiteral("O módulo será finalizado."),
                       plat::MsgDlgType::Warning);
    }
    // The events database is consulted only when the script check passed and the entity uses
    // PCASP; otherwise the first result stands.
    if (resultado && UsaPCASP()) {
        plat::ClientDataSet &pc = m.CdsPCasp;
        try {
            // Closing first forces a fresh connection rather than reusing one left open by an
            // earlier operation.
            m.ConexaoPCASP.close();
            m.ConexaoPCASP.open();
            pc.close();
            pc.setCommandText(QStringLiteral("select * from versao"));
            pc.open();
            const int versao =
                pc.isEmpty() ? 0 : pc.fieldByName(QStringLiteral("NROVERSAO"))->asInteger();
            if (versao < 2623) {
                resultado = false;
                if (MSG)
                    MensagemOK(QStringLiteral("Para utilizar esse módulo! É necessário ATUALIZAR "
                                              "OS \"Eventos Contábeis\" no mínimo para a Versão "
                                              "8.21.0.") +
                                   QStringLiteral("2623") + QStringLiteral(" !") + cr +
                                   QStringLiteral("A versão atual é 8.21.0.") +
                                   QString::number(versao) + QStringLiteral(".") + cr +
                                   QStringLiteral("O módulo será finalizado!"),
                               plat::MsgDlgType::Warning);
            }
            pc.close();
            m.ConexaoPCASP.close();
        } catch (const plat::EGiveUp &) {
            // EGiveUp is handled ahead of the general case so that it reaches the caller after the
            // cleanup, instead of being turned into a message.
            pc.close();
            m.ConexaoPCASP.close();
            throw;
        } catch (const std::exception &) {
            pc.close();
            m.ConexaoPCASP.close();
            MensagemOK(QStringLiteral("Para utilizar a versão desse módulo! É necessário ATUALIZAR "
                                      "O \"Eventos Contábeis\" no mínimo para a Versão 8.21.0. ") +
                           QStringLiteral("2623") + QStringLiteral(" !") + cr +
                           QStringLiteral("O módulo será finalizado!"),
                       plat::MsgDlgType::Information);
            // A version that cannot be read is treated like one that is too old.
            resultado = false;
        }
    }
    aux.close();
    return resultado;
}

// Looks up the code's row for the entity's exercise and the engine's state, then picks the column
// that tpfiltro names: "V" or "C" for revenue, "ED", "EC", "DD" or "CD" for expense. A blank code,
// an unknown Tipo or tpfiltro, or a missing row gives an empty text. A missing engine raises.
QString TdmPCASP::RETORNA_FILTRO_PCASP(const QString &Tipo, const QString &tpfiltro,
                                       const QString &Codigo, const QString &_FichaReceitaDedutora)
{
    Tdm &m = modulo();
    if (!PCASP_OBJ)
        throw plat::Exception(QStringLiteral("O motor do PCASP não está disponível."));
    QString resultado;
    m.ConexaoPCASP.close();
    const int comprimento =
        comprimentoReceita(PCASP_OBJ->NivelReceita(), PCASPNovaEstruturaReceita());
    plat::ClientDataSet &cli = cliente();
    plat::ClientDataSet &pc = m.CdsPCasp;
    // Whatever happens, the PCASP database is left disconnected.
    struct Desconecta
    {
        Tdm &m;
        ~Desconecta()
        {
            // The dataset closes before the connection it reads through. This also runs on the
            // early return and on a rethrown exception.
            m.CdsPCasp.close();
            m.ConexaoPCASP.close();
        }
    } desconecta{m};
    // Opened after the guard exists but outside the try, so a failed connection reaches the caller
    // and is still cleaned up, while later query errors become a message.
    m.ConexaoPCASP.open();
    try {
        const QString mexer = cli.fieldByName(QStringLiteral("mexer"))->asString();
        if (Tipo == QLatin1String("R") && !Codigo.trimmed().isEmpty()) {
            pc.close();
            pc.setCommandText(
                QStringLiteral("select * from tabreceita where codre = ") +
                plat::quotedSql(semPontos(Codigo).left(comprimento)) +
                QStringLiteral(" and uf = ") + plat::quotedSql(PCASP_OBJ->Get_UF_RECEITA()) +
                QStringLiteral(" and ano = ") + plat::quotedSql(mexer) + QLatin1Char(' '));
            pc.open();
            QString filtro, conta;
            if (tpfiltro == QLatin1String("V")) {
                // Fixed exception to the table: from 2023, revenue 1321.04 with a deduction record
                // starting 9910 ignores the row just read. The prefix is tested on Codigo as
                // received, dots included, not on the stripped digits.
                if (exercicioEntidade() >= 2023 && Codigo.startsWith(QLatin1String("1321.04")) &&
                    _FichaReceitaDedutora.startsWith(QLatin1String("9910")))
                    return QStringLiteral(" /*CONTA*/ LIKE '46511%' ");
                filtro = textoOuVazio(pc, QStringLiteral("filtro_variacao"));
                conta = textoOuVazio(pc, QStringLiteral("conta_variacao"));
            } else if (tpfiltro == QLatin1String("C")) {
                filtro = textoOuVazio(pc, QStringLiteral("filtro_competen"));
                conta = textoOuVazio(pc, QStringLiteral("conta_competen"));
            }
            if (!filtro.trimmed().isEmpty())
                resultado = filtro;
            else if (!conta.trimmed().isEmpty())
                resultado =
                    QStringLiteral("/*CONTA*/ LIKE ") + plat::quotedSql(conta) + QLatin1Char(' ');
        } else if (Tipo == QLatin1String("D") && !Codigo.trimmed().isEmpty()) {
            QString natureza = semPontos(Codigo);
            // Outside these systems the lookup uses the first eight digits plus "00":
            // "3.3.90.30.01.15" becomes "3390300115" and then "3390300100". The listed systems
            // search with all the digits given.
            if (!(EhSIGAP() || EhSIMAM() || EhSICAP() || EhAPLIC() || EhSICAPAL() || EhSIAPC()))
                natureza = natureza.left(8) + QStringLiteral("00");
            pc.close();
            pc.setCommandText(QStringLiteral("select * from TABCATEC where CATEC = ") +
                              plat::quotedSql(natureza) + QStringLiteral(" and uf = ") +
                              plat::quotedSql(PCASP_OBJ->Get_UF_DESPESA()) +
                              QStringLiteral(" and ano = ") + plat::quotedSql(mexer) +
                              QLatin1Char(' '));
            pc.open();
            const char *coluna = tpfiltro == QLatin1String("ED")   ? "EMPENHO_DEBITO"
                                 : tpfiltro == QLatin1String("EC") ? "EMPENHO_CREDITO"
                                 : tpfiltro == QLatin1String("DD") ? "CONTA_VARIACAO"
                                 : tpfiltro == QLatin1String("CD") ? "CONTA_COMPETEN"
                                                                   : nullptr;
            if (coluna)
                resultado = textoOuVazio(pc, QLatin1String(coluna));
        }
    } catch (const plat::EGiveUp &) {
        throw;
    } catch (const std::exception &) {
        // Drops any text already assigned, so after the message the caller gets an empty filter.
        resultado.clear();
        MensagemOK(QStringLiteral("Não foi possível retornar o filtro do PCASP."),
                   plat::MsgDlgType::Information);
    }
    return resultado;
}

// The callbacks read the globals when called, not when registered, so this can run before either
// data module exists.
void RegistraPCASP(ServicosDados &servicos)
{
    servicos.fabricaPCASP = [](const QString &estado,
                               const QString &exercicio) -> std::shared_ptr<IPCASP> {
        // Each call builds a separate engine with its own data access object; nothing is shared
        // between two engines made here.
        return std::make_shared<TPCASP>(estado, exercicio, std::make_shared<TPCASPDataZELT>(), -1);
    };
    servicos.entregaPCASPdm = [](std::shared_ptr<IPCASP> obj) {
        // Without a PCASP module the engine is not kept, so dmPCASP has to be constructed before
        // the handover.
        if (dmPCASP)
            dmPCASP->PCASP_OBJ = std::move(obj);
    };
    servicos.utilizaPlanoPadrao = [] {
        // A missing module or engine answers false here, whereas the revenue-structure question
        // below raises.
        return dmPCASP && dmPCASP->PCASP_OBJ && dmPCASP->PCASP_OBJ->UtilizaPlanoPadrao();
    };
    // Set outside servicos, and answered by the engine of dm, not by the one held in dmPCASP.
    PerguntaNovaEstruturaReceita = [] {
        if (!dm || !dm->PCASP_OBJ)
            throw plat::Exception(QStringLiteral("O motor do PCASP não está disponível."));
        return dm->PCASP_OBJ->NovaEstruturaReceita();
    };
}
