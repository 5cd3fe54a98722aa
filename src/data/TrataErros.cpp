/*
 * Shows the user a box for each rule that fits the text of a database error, in the order of the
 * table, and a general box when none was shown or a rule failed. TrataErro makes one Consultas per
 * error and builds the table around it, since some rules must ask the exercise database before
 * they know what to say. Those questions go through short-lived connections. A failing rule does
 * not stop the others, but EGiveUp ends the whole handling at once.
 */
#include "TrataErros.h"

#include "Application.h"
#include "BaseDados.h"
#include "CaminhosZelt.h"
#include "ConexaoBanco.h"
#include "IniFile.h"
#include "Messages.h"
#include "RegraErro.h"
#include "SqlConnection.h"
#include "SqlQuery.h"

#include <algorithm>
#include <memory>
#include <optional>
#include <vector>

QString ExtraiTrechoAteAspas(int posicao, const QString &texto)
{
    // Positions below 1 count as 1. For position 5 of abc FK_X" on, the search for the quote
    // starts at index 4 and finds it at 8, so the five characters FK_X" are returned after the
    // line feed. A quote before the position is not seen.
    const qsizetype inicio = std::max(posicao, 1) - 1;
    const qsizetype aspas = texto.indexOf(QLatin1Char('"'), inicio);
    const QString trecho = aspas < 0 ? texto.mid(inicio) : texto.mid(inicio, aspas - inicio + 1);
    return QLatin1Char('\n') + trecho;
}

namespace {

// A connection of its own to the exercise database: the error may have left
// the program's connections in a state that cannot be queried.
std::unique_ptr<plat::SqlConnection> conexaoDescartavel()
{
    // The year is part of the file name: 2018 gives ZELT2018.FDB, and a missing entry gives
    // ZELT.FDB.
    const QString ano = plat::IniFile(CaminhoZeltIni())
                            .readString(QStringLiteral("ZELT"), QStringLiteral("Ano"), QString());
    return AbreConexaoAvulsa(ResolveCaminhoLocal(RetornaCaminho(QStringLiteral("B")) +
                                                 QStringLiteral("ZELT") + ano +
                                                 QStringLiteral(".FDB")));
}

// A missing row and a blank value both come back as an empty string, so the caller cannot tell
// them apart.
QString valorParametroContas(plat::SqlConnection &con, const QString &parametro)
{
    plat::SqlQuery q(&con, QStringLiteral("qrParametro"));
    q.setSql(QStringLiteral("SELECT A.VALOR FROM CONFIG_ZELT A WHERE A.MODULO = 'CONTAS' AND "
                            "A.PARAMETRO = :PARAMETRO") +
             RetornaFiltroDB(QStringLiteral("A"), QStringLiteral("AND")));
    q.setParam(QStringLiteral("PARAMETRO"), parametro, plat::FieldType::String);
    q.open();
    const QString valor =
        q.eof() ? QString() : q.fieldByName(QStringLiteral("VALOR"))->asString().trimmed();
    q.close();
    return valor;
}

// The defaults stand when CADCLI has no row: the database then counts as not locked.
struct Bloqueio
{
    bool bloqueado = false;
    QString nome, mensagem;
};

// What the rules read from the exercise database, each read once for an
// error and only when a rule asks.
class Consultas
{
public:
    // Whether the parameters say the balance of a discount is kept by the
    // revenue record's detail, which is when the detail key's message helps.
    // A database that cannot be read says no.
    bool descontoPorDetalhe()
    {
        // Either parameter is enough. RECEITA_DETALHE is asked first, and "N" or "ME" settles the
        // answer without the second query; with another value CTA_PAG_DESCO must be "N". The
        // answer is not kept, as a single rule of the table asks for it.
        try {
            auto con = conexaoDescartavel();
            const QString receitaDetalhe =
                valorParametroContas(*con, QStringLiteral("RECEITA_DETALHE"));
            if (receitaDetalhe == QLatin1String("N") || receitaDetalhe == QLatin1String("ME"))
                return true;
            return valorParametroContas(*con, QStringLiteral("CTA_PAG_DESCO")) ==
                   QLatin1String("N");
        } catch (const plat::EGiveUp &) {
            // Caught ahead of the general handler, which would otherwise turn it into a plain
            // "no".
            throw;
        } catch (...) {
            return false;
        }
    }

    // Who locked the database for maintenance. Raises when it cannot be
    // read, again on every later ask.
    const Bloqueio &bloqueio()
    {
        if (!m_bloqueioLido) {
            // Set before the read, so that a read that raises is not tried again. Two rules ask
            // for the lock: after a failed first attempt the second gets the exception below
            // without opening another connection.
            m_bloqueioLido = true;
            m_bloqueio = leBloqueio();
        }
        if (!m_bloqueio)
            throw plat::Exception(
                QStringLiteral("O bloqueio do banco de dados não pôde ser lido."));
        return *m_bloqueio;
    }

private:
    static Bloqueio leBloqueio()
    {
        // Declared before the query that uses it, so that it is destroyed after it.
        auto con = conexaoDescartavel();
        plat::SqlQuery q(con.get(), QStringLiteral("qrBloqueio"));
        q.setSql(QStringLiteral("SELECT BLOQBANCO, BLOQNOME, BLOQMSG FROM CADCLI"));
        q.open();
        Bloqueio b;
        if (!q.eof()) {
            b.bloqueado =
                q.fieldByName(QStringLiteral("BLOQBANCO"))->asString() == QLatin1String("S");
            b.nome = q.fieldByName(QStringLiteral("BLOQNOME"))->asString();
            b.mensagem = q.fieldByName(QStringLiteral("BLOQMSG"))->asString();
        }
        q.close();
        return b;
    }

    // Together the two fields tell three states: not asked yet (false), asked and failed (true
    // with an empty optional), and read (true with a value).
    bool m_bloqueioLido = false;
    std::optional<Bloqueio> m_bloqueio;
};

// %1: the text from the key (found as the tests find it) up to the next
// double quote, on a line of its own.
ValoresErro trechoDesde(const char *chave)
{
    return [k = QString::fromUtf8(chave)](const QString &t) -> std::optional<QStringList> {
        // The key is looked for in the upper-case copy, but the excerpt is cut from the original,
        // which works because both have the same length. The +1 turns an index into the 1-based
        // position expected: a key at index 4 gives 5. A key not found gives 0, which is taken as
        // the start of the text.
        const int pos = int(MaiusculasAZ(t).indexOf(k)) + 1;
        return QStringList{ExtraiTrechoAteAspas(pos, t)};
    };
}

// Every rule that speaks to the text shows its box, so one error can show
// several.
std::vector<RegraErro> regras(Consultas &banco)
{
    using namespace regra;
    // Shared by the last two rules. Only a to z are raised before comparing, so the accented
    // capitals of these keys must already be capitals in the error's text.
    const TesteErro bloqueado =
        alguma({"OPERAÇÃO NÃO PERMITIDA, BANCO DE DADOS BLOQUEADO!", "FALHA CATASTRÓFICA"});
    // The rules are tested independently, so a text holding both "FK_" and "PK_" shows two boxes,
    // the foreign key's first. Some rules keep a reference to banco, so the table must not outlive
    // it.
    return {
        {todas({"UNQ1_DESCON_DETALHE", "_RECEIT_DESCON_DETALHE", "_DESCSUB", "_SUBORD"}),
         TipoCaixa::Aviso,
         "Violação de Chave Única de Detalhamento ao inserir descontos de pagamento!\r\r"
         "Conforme parametrizado, o sistema está controlando o saldo financeiro do desconto pelo "
         "Detalhamento da Ficha de Receita. \r\r"
         "Verifique se existe Detalhamento da Conta Corrente igual o Detalhamento da Ficha de "
         "Receita. \r\r"
         "OBS: Esta verificação ocorre independente do Detalhamento da Conta Corrente possuir "
         "data de encerramento. \r\r"
         "Descrição do problema: \r"
         "%1",
         [&banco](const QString &t) -> std::optional<QStringList> {
             // Without this parametrization the rule keeps silent and leaves the error to the
             // other rules or the general box.
             if (!banco.descontoPorDetalhe())
                 return std::nullopt;
             return QStringList{t};
         }},
        {tem("DEADLOCK"), TipoCaixa::Aviso,
         "Ocorreram Problemas com conflito de transação! \r\r"
         "Tente novamente! Se persistir o problema entre em contato com seu representante ou "
         "suporte técnico, informando o problema abaixo.\r\r"
         "Descrição do problema: \r"
         "%1",
         oTexto},
        {tem("VALOR_MENOR_ANULADO"), TipoCaixa::Erro,
         "Atenção!!! \r\r"
         "Erro de checagem! Com essa alteração o valor poderá ficar negativo devido já existir "
         "uma anulação! \r"
         "A Operação será cancelada.\r\r"
         " Checagem:%1",
         trechoDesde("VALOR_MENOR_ANULADO")},
        {tem("FK_"), TipoCaixa::Erro,
         "Atenção!!! \r\r"
         "Existem Registros que dependem do Registro que você está tentando alterar ou "
         "excluir...\r"
         "A Operação será cancelada.\r\r"
         " Erro de chave estrangeira:%1",
         trechoDesde("FK_")},
        {alguma({"UNIQUE INDEX", "PK_"}), TipoCaixa::Erro,
         "Atenção!!! \r\r"
         "Violação de Chave Primária! Registro já Existe...\r\r"
         "A Operação será cancelada.\r"
         "%1",
         oTextoEmMaiusculas},
        {tem("MUST HAVE A VALUE"), TipoCaixa::Erro,
         "Atenção!!! \r\r"
         "Campo de Preenchimento Obrigatório!!!\r\r"
         "Favor Informar um Valor"},
        {tem("COLUMN UNKNOWN"), TipoCaixa::Erro,
         "Atenção!!! \r\r"
         "Campo não encontrado na Tabela do Banco de Dados...\r"
         "Efetuar Atualização do TABDEF...\r\r"
         "Pode ser Necessário Atualizar o Banco do Exercicio Anterior\r\r"
         "Erro Campo Não Encontrado:%1",
         oTextoEmMaiusculas},
        {bloqueado, TipoCaixa::Erro,
         "Atenção!!! \r\r"
         "Operação não permitida, banco de dados bloqueado para manutenção!\r\r"
         "A Operação será cancelada.\r\r"
         "Usuário responsável pelo bloqueio: %1\r"
         "Mensagem do usuário: %2\r\r"
         "Erro:%3",
         [&banco](const QString &t) -> std::optional<QStringList> {
             // Raises when the lock cannot be read. TrataErro then notes the failure and ends with
             // the general box, so the user still sees the error's text.
             const Bloqueio &b = banco.bloqueio();
             if (!b.bloqueado)
                 return std::nullopt;
             return QStringList{b.nome, b.mensagem, t};
         }},
        {bloqueado, TipoCaixa::Erro, "%1",
         [&banco](const QString &t) -> std::optional<QStringList> {
             // The counterpart of the rule above: on the same test, a locked database gets the
             // detailed box and an unlocked one gets the bare text, so the two do not both show.
             if (banco.bloqueio().bloqueado)
                 return std::nullopt;
             return QStringList{t};
         }},
    };
}

// When no rule showed a box, or a rule could not read what it needed.
const RegraErro kGeral = {regra::sempre(), TipoCaixa::Erro,
                          "Ocorreram Problemas...\r"
                          "%1",
                          regra::oTexto};

// The reconecta flag is not looked at here; the rules of this unit leave it false.
void mostra(const CaixaErro &c)
{
    plat::Application::processMessages();
    plat::showMessage(c.caption, c.texto, c.icone);
}

} // namespace

bool TrataErro(const QString &mensagem)
{
    // Made anew for each error, so a lock set or lifted since the last one is noticed. It must be
    // declared before the loop, whose rules refer to it.
    Consultas banco;
    bool mostrou = false;
    bool falhou = false;
    for (const RegraErro &r : regras(banco)) {
        std::optional<CaixaErro> caixa;
        try {
            // No kind is passed, so the rules of this table can go by the text alone.
            caixa = AplicaRegra(r, mensagem);
        } catch (const plat::EGiveUp &) {
            throw;
        } catch (...) {
            // A rule that could not look must not cost the user the boxes of the rules after it.
            falhou = true;
            continue;
        }
        if (caixa) {
            mostra(*caixa);
            mostrou = true;
        }
    }
    // The general box can also follow specific ones: if the deadlock rule showed its box and a
    // lock rule then raised, both appear. Its values function answers for any text, so there is a
    // box to dereference.
    if (!mostrou || falhou)
        mostra(*MontaCaixa(kGeral, mensagem));
    return true;
}
