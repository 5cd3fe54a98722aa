#include "TrataErros.h"

#include "Application.h"
#include "BaseDados.h"
#include "CaminhosZelt.h"
#include "ConexaoBanco.h"
#include "IniFile.h"
#include "Messages.h"
#include "SqlConnection.h"
#include "SqlQuery.h"
#include "uAppException.h"

#include <algorithm>
#include <memory>

QString ExtraiTrechoAteAspas(int posicao, const QString &texto)
{
    const qsizetype inicio = std::max(posicao, 1) - 1;
    const qsizetype aspas = texto.indexOf(QLatin1Char('"'), inicio);
    const QString trecho = aspas < 0 ? texto.mid(inicio) : texto.mid(inicio, aspas - inicio + 1);
    return QLatin1Char('\n') + trecho;
}

namespace {

const QString CR = QStringLiteral("\r");

void caixaErro(const QString &texto)
{
    plat::Application::processMessages();
    plat::showMessage(QStringLiteral("Erro"), texto, plat::MsgIcon::Error);
}

void caixaAviso(const QString &texto)
{
    plat::Application::processMessages();
    plat::showMessage(QStringLiteral("Atenção"), texto, plat::MsgIcon::Warning);
}

// A connection of its own to the exercise database: the error may have left
// the program's connections in a state that cannot be queried.
std::unique_ptr<plat::SqlConnection> conexaoDescartavel()
{
    const QString ano = plat::IniFile(CaminhoZeltIni())
                            .readString(QStringLiteral("ZELT"), QStringLiteral("Ano"), QString());
    return AbreConexaoAvulsa(ResolveCaminhoLocal(RetornaCaminho(QStringLiteral("B")) +
                                                 QStringLiteral("ZELT") + ano +
                                                 QStringLiteral(".FDB")));
}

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

// Rule of the detail discount key: whether the parameters say the balance is
// kept by the revenue record's detail, which is when the message helps.
bool controlaDescontoPorDetalhe()
{
    auto con = conexaoDescartavel();
    const QString receitaDetalhe = valorParametroContas(*con, QStringLiteral("RECEITA_DETALHE"));
    if (receitaDetalhe == QLatin1String("N") || receitaDetalhe == QLatin1String("ME"))
        return true;
    return valorParametroContas(*con, QStringLiteral("CTA_PAG_DESCO")) == QLatin1String("N");
}

struct Bloqueio
{
    bool bloqueado = false;
    QString nome, mensagem;
};

Bloqueio leBloqueio()
{
    auto con = conexaoDescartavel();
    plat::SqlQuery q(con.get(), QStringLiteral("qrBloqueio"));
    q.setSql(QStringLiteral("SELECT BLOQBANCO, BLOQNOME, BLOQMSG FROM CADCLI"));
    q.open();
    Bloqueio b;
    if (!q.eof()) {
        b.bloqueado = q.fieldByName(QStringLiteral("BLOQBANCO"))->asString() == QLatin1String("S");
        b.nome = q.fieldByName(QStringLiteral("BLOQNOME"))->asString();
        b.mensagem = q.fieldByName(QStringLiteral("BLOQMSG"))->asString();
    }
    q.close();
    return b;
}

} // namespace

bool TrataErro(const QString &mensagem)
{
    const QString m = MaiusculasAZ(mensagem);
    auto tem = [&m](const char *s) { return m.contains(QLatin1String(s)); };
    bool mostrou = false;
    bool regra8Falhou = false;

    if (tem("UNQ1_DESCON_DETALHE") && tem("_RECEIT_DESCON_DETALHE") && tem("_DESCSUB") &&
        tem("_SUBORD")) {
        bool mostra = false;
        try {
            mostra = controlaDescontoPorDetalhe();
        } catch (...) {
            mostra = false;
        }
        if (mostra) {
            caixaAviso(
                QStringLiteral("Violação de Chave Única de Detalhamento ao inserir descontos "
                               "de pagamento!") +
                CR + CR +
                QStringLiteral("Conforme parametrizado, o sistema está controlando o saldo "
                               "financeiro do desconto pelo Detalhamento da Ficha de "
                               "Receita. ") +
                CR + CR +
                QStringLiteral("Verifique se existe Detalhamento da Conta Corrente igual o "
                               "Detalhamento da Ficha de Receita. ") +
                CR + CR +
                QStringLiteral("OBS: Esta verificação ocorre independente do Detalhamento "
                               "da Conta Corrente possuir data de encerramento. ") +
                CR + CR + QStringLiteral("Descrição do problema: ") + CR + mensagem);
            mostrou = true;
        }
    }
    if (tem("DEADLOCK")) {
        caixaAviso(QStringLiteral("Ocorreram Problemas com conflito de transação! ") + CR + CR +
                   QStringLiteral("Tente novamente! Se persistir o problema entre em contato com "
                                  "seu representante ou suporte técnico, informando o problema "
                                  "abaixo.") +
                   CR + CR + QStringLiteral("Descrição do problema: ") + CR + mensagem);
        mostrou = true;
    }
    if (tem("VALOR_MENOR_ANULADO")) {
        const int pos = int(m.indexOf(QLatin1String("VALOR_MENOR_ANULADO"))) + 1;
        caixaErro(QStringLiteral("Atenção!!! ") + CR + CR +
                  QStringLiteral("Erro de checagem! Com essa alteração o valor poderá ficar "
                                 "negativo devido já existir uma anulação! ") +
                  CR + QStringLiteral("A Operação será cancelada.") + CR + CR +
                  QStringLiteral(" Checagem:") + ExtraiTrechoAteAspas(pos, mensagem));
        mostrou = true;
    }
    if (tem("FK_")) {
        const int pos = int(m.indexOf(QLatin1String("FK_"))) + 1;
        caixaErro(QStringLiteral("Atenção!!! ") + CR + CR +
                  QStringLiteral("Existem Registros que dependem do Registro que você está "
                                 "tentando alterar ou excluir...") +
                  CR + QStringLiteral("A Operação será cancelada.") + CR + CR +
                  QStringLiteral(" Erro de chave estrangeira:") +
                  ExtraiTrechoAteAspas(pos, mensagem));
        mostrou = true;
    }
    if (tem("UNIQUE INDEX") || tem("PK_")) {
        caixaErro(QStringLiteral("Atenção!!! ") + CR + CR +
                  QStringLiteral("Violação de Chave Primária! Registro já Existe...") + CR + CR +
                  QStringLiteral("A Operação será cancelada.") + CR + m);
        mostrou = true;
    }
    if (tem("MUST HAVE A VALUE")) {
        caixaErro(QStringLiteral("Atenção!!! ") + CR + CR +
                  QStringLiteral("Campo de Preenchimento Obrigatório!!!") + CR + CR +
                  QStringLiteral("Favor Informar um Valor"));
        mostrou = true;
    }
    if (tem("COLUMN UNKNOWN")) {
        caixaErro(QStringLiteral("Atenção!!! ") + CR + CR +
                  QStringLiteral("Campo não encontrado na Tabela do Banco de Dados...") + CR +
                  QStringLiteral("Efetuar Atualização do TABDEF...") + CR + CR +
                  QStringLiteral("Pode ser Necessário Atualizar o Banco do Exercicio Anterior") +
                  CR + CR + QStringLiteral("Erro Campo Não Encontrado:") + m);
        mostrou = true;
    }
    if (m.contains(QStringLiteral("OPERAÇÃO NÃO PERMITIDA, BANCO DE DADOS BLOQUEADO!")) ||
        m.contains(QStringLiteral("FALHA CATASTRÓFICA"))) {
        try {
            const Bloqueio b = leBloqueio();
            if (b.bloqueado)
                caixaErro(QStringLiteral("Atenção!!! ") + CR + CR +
                          QStringLiteral("Operação não permitida, banco de dados bloqueado para "
                                         "manutenção!") +
                          CR + CR + QStringLiteral("A Operação será cancelada.") + CR + CR +
                          QStringLiteral("Usuário responsável pelo bloqueio: ") + b.nome + CR +
                          QStringLiteral("Mensagem do usuário: ") + b.mensagem + CR + CR +
                          QStringLiteral("Erro:") + mensagem);
            else
                caixaErro(mensagem);
            mostrou = true;
        } catch (...) {
            regra8Falhou = true;
        }
    }
    if (!mostrou || regra8Falhou)
        caixaErro(QStringLiteral("Ocorreram Problemas...") + CR + mensagem);
    return true;
}
