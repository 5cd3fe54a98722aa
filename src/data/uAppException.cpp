#include "uAppException.h"

#include "Application.h"
#include "Configuracao.h"
#include "Exceptions.h"
#include "FalhaConexao.h"
#include "Messages.h"

#include <algorithm>
#include <functional>
#include <memory>
#include <optional>
#include <utility>
#include <vector>

namespace {

using plat::DbErrorKind;
using plat::MsgIcon;

const QString CR = QStringLiteral("\r");
const QString Q = QStringLiteral("\"");
const QString kAtencao = QStringLiteral("Atenção");
const QString kErroEstrutura = QStringLiteral("ERRO DE ESTRUTURA");

struct Caixa
{
    QString caption = kAtencao;
    QString texto;
    MsgIcon icone = MsgIcon::Information;
    bool reconecta = false;
};

std::function<void()> &reconexao()
{
    static std::function<void()> r;
    return r;
}

void mostra(const Caixa &c)
{
    plat::showMessage(c.caption, c.texto, c.icone);
    if (c.reconecta && reconexao())
        reconexao()();
}

QString como()
{
    return QStringLiteral("Como: ") + Q + QStringLiteral("Módulo Principal") + Q +
           QStringLiteral("- Menu ") + Q + QStringLiteral("Utilitarios") + Q + QStringLiteral("-") +
           Q + QStringLiteral("Atualização da Base de Dados") + Q + QStringLiteral(" !!!");
}

// The text between the first pair of single quotes at or after a position.
QString entreAspasSimples(const QString &texto, qsizetype de)
{
    if (de < 0)
        return {};
    const qsizetype a = texto.indexOf(QLatin1Char('\''), de);
    if (a < 0)
        return {};
    const qsizetype b = texto.indexOf(QLatin1Char('\''), a + 1);
    if (b < 0)
        return {};
    return texto.mid(a + 1, b - a - 1);
}

// The line that follows a keyword in the engine's message ("...\n-Table
// unknown\n-CLIENTES\n-At line 1 ..."), without the dash the engine puts
// before each line; on a message of one line, the rest of it after the keyword.
QString linhaApos(const QString &texto, qsizetype posChave, qsizetype tamanhoChave)
{
    const qsizetype quebra = texto.indexOf(QLatin1Char('\n'), posChave);
    if (quebra < 0)
        return texto.mid(posChave + tamanhoChave).trimmed();
    qsizetype inicio = quebra + 1;
    if (inicio < texto.size() && texto[inicio] == QLatin1Char('-'))
        ++inicio;
    const qsizetype fim = texto.indexOf(QLatin1Char('\n'), inicio);
    return fim < 0 ? texto.mid(inicio) : texto.mid(inicio, fim - inicio);
}

QString nomeDoCampoNaFaixa(const QString &nome)
{
    if (nome == QLatin1String("PercConsumo"))
        return QStringLiteral("Percentual de Consumo");
    if (nome == QLatin1String("PercPerda"))
        return QStringLiteral("Percentual da Perda");
    return nome;
}

// --- database rules ----------------------------------------------------------

struct RegraBanco
{
    // The typed error this rule stands for: the layer's dataset errors carry
    // the dataset's name before the text, so a kind matches where a test on
    // the message's exact text would not.
    std::optional<DbErrorKind> tipo;
    std::function<bool(const QString &)> testa;
    std::function<Caixa(const QString &)> caixa;
};

auto igual(const char *s)
{
    return [s](const QString &t) { return t == QLatin1String(s); };
}

auto contem(const char *s)
{
    return [s](const QString &t) { return t.contains(QLatin1String(s)); };
}

Caixa simples(const QString &texto, MsgIcon icone = MsgIcon::Information)
{
    Caixa c;
    c.texto = texto;
    c.icone = icone;
    return c;
}

// The connection box: the engine's text after it, then a new connection.
Caixa falhaDeConexao(const QString &texto)
{
    Caixa c = simples(QStringLiteral("FALHA DE CONEXÃO. TENTE NOVAMENTE!!") + texto);
    c.reconecta = true;
    return c;
}

const std::vector<RegraBanco> &regrasBanco()
{
    static const std::vector<RegraBanco> regras = {
        {std::nullopt,
         [](const QString &t) {
             return t.contains(QLatin1String("Field")) &&
                    MaiusculasAZ(t).contains(QLatin1String("NOT FOUND"));
         },
         [](const QString &t) {
             const qsizetype p = t.indexOf(QLatin1String("Field"));
             const QString tabela = t.left(std::max<qsizetype>(0, p - 2));
             Caixa c;
             c.caption = kErroEstrutura;
             c.texto =
                 QStringLiteral("O Campo ") + Q + entreAspasSimples(t, p) + Q +
                 QStringLiteral(" não foi encontrado na tabela ") + tabela + QStringLiteral("!! ") +
                 CR + QStringLiteral("Atualize a estrutura dos arquivos!!!") + CR + como() + CR +
                 CR + QStringLiteral("Caso a atualização não resolver o problema, atualize a ") +
                 Q + QStringLiteral("Definição das tabelas") + Q + QStringLiteral("-") + Q +
                 QStringLiteral("TABDEF") + Q + QStringLiteral(" pelo ") + Q +
                 QStringLiteral("ATUALIZADOR AUTOMÁTICO") + Q +
                 QStringLiteral(" ou pela internet no site.");
             return c;
         }},
        {std::nullopt,
         [](const QString &t) {
             return t.contains(QLatin1String("Field")) &&
                    MaiusculasAZ(t).contains(QLatin1String("IS NOT OF THE EXPECTED TYPE"));
         },
         [](const QString &t) {
             const qsizetype p = t.indexOf(QLatin1String("Field"));
             Caixa c;
             c.caption = kErroEstrutura;
             c.texto = QStringLiteral("O Tipo do Campo ") + Q + entreAspasSimples(t, p) + Q +
                       QStringLiteral(" foi modificado !!  ") + CR +
                       QStringLiteral("Atualize a estrutura dos arquivos!!!") + CR +
                       QStringLiteral("Entre no ") + Q + QStringLiteral("Módulo Principal") + Q +
                       QStringLiteral("- Menu ") + Q + QStringLiteral("Utilitarios") + Q +
                       QStringLiteral("-") + Q + QStringLiteral("Correção da Base de Dados") + Q +
                       QStringLiteral(" - ") + Q + QStringLiteral("Correção da Estrutura") + Q +
                       QStringLiteral("!!!") + CR + CR +
                       QStringLiteral("Caso a atualização não resolver o problema, atualize a ") +
                       Q + QStringLiteral("Definição das tabelas") + Q +
                       QStringLiteral(" pela internet no site.");
             return c;
         }},
        {DbErrorKind::KeyViolation, igual("Key violation"),
         [](const QString &) {
             return simples(
                 QStringLiteral("Não foi possível inserir este Registro. Violação de Chave!!"),
                 MsgIcon::Warning);
         }},
        {DbErrorKind::MasterHasDetail, igual("Master has detail records. Cannot delete or modify."),
         [](const QString &) {
             return simples(QStringLiteral("Não é possivel deletar este registro.") + CR +
                            QStringLiteral("Está sendo utilizado em outro(s) cadastro(s).") + CR +
                            CR + QStringLiteral("Verifique e tente novamente..."));
         }},
        {DbErrorKind::InvalidDate, contem("a valid date"),
         [](const QString &) {
             return simples(QStringLiteral("Data inválida, favor redigitá-la."));
         }},
        {std::nullopt, contem("must have a value"),
         [](const QString &t) {
             // The platform's text: Field '<name>' must have a value.
             const qsizetype p = t.indexOf(QLatin1String("must have a value"));
             const QString nome = t.mid(6, std::max<qsizetype>(0, p - 1 - 6));
             return simples(QStringLiteral("O Campo ") + nome +
                            QStringLiteral(" deve ser preenchido!!"));
         }},
        {DbErrorKind::RecordLocked, contem("Record locked by another user"),
         [](const QString &) {
             return simples(QStringLiteral("Acesso ao registro foi negado.") + CR + CR +
                            QStringLiteral("O mesmo esta em uso por outro usuário.") + CR + CR +
                            QStringLiteral("Verifique, ou tente mais tarde."));
         }},
        {DbErrorKind::RecordDeleted, igual("Record/Key deleted"),
         [](const QString &) {
             return simples(QStringLiteral("Este registro foi excluído por outro usuário!!"));
         }},
        {std::nullopt, contem("Field value required"),
         [](const QString &t) {
             const qsizetype p = t.indexOf(QLatin1String("Field:"));
             const QString nome = p < 0 ? QString() : t.mid(p + 7, p + 28);
             return simples(QStringLiteral("O Campo ") + nome +
                            QStringLiteral(" deve ser preenchido!!"));
         }},
        {DbErrorKind::ClosedDataSet, igual("Cannot perform this operation on a closed dataset"),
         [](const QString &) {
             return simples(
                 QStringLiteral("Um Arquivo utilizado por esta janela não está Aberto!!"));
         }},
        {std::nullopt, contem("There is no default printer currently selected"),
         [](const QString &) {
             return simples(
                 QStringLiteral("ATENÇÃO! Não existe impressora instala ou definida como padrão."));
         }},
        {std::nullopt, contem("Table does not exist"),
         [](const QString &t) {
             const qsizetype p = t.indexOf(QLatin1String("File:"));
             return simples(QStringLiteral("O Arquivo não existe. -> ") +
                            (p < 0 ? QString() : t.mid(p + 6)));
         }},
        {DbErrorKind::NotEditing, contem("Dataset not in edit or insert mode"),
         [](const QString &) {
             return simples(QStringLiteral("O Arquivo não está em modo edição ou inserção!!"));
         }},
        {std::nullopt, contem("Cannot focus a disable"),
         [](const QString &) {
             return simples(
                 QStringLiteral("Não é possível focar uma janela invisível ou inexistente!!"));
         }},
        {DbErrorKind::EmptyDataSet, contem("empty dataset"),
         [](const QString &) {
             return simples(QStringLiteral("Operação inválida em uma tabela vazia!!"));
         }},
        {std::nullopt, contem("Circular datalinks are not"),
         [](const QString &) { return simples(QStringLiteral("Ocorreu um Circular Datalink!!")); }},
        {DbErrorKind::InvalidFloat, contem("is not a valid floating point"),
         [](const QString &) {
             return simples(QStringLiteral("Número inválido favor redigitá-lo!"));
         }},
        {std::nullopt, contem("Key violation"),
         [](const QString &t) {
             return simples(
                 QStringLiteral("Violação de chave primária! Código já existe! Verifique! ") + CR +
                 t);
         }},
        {DbErrorKind::InvalidInput, contem("Invalid input value."),
         [](const QString &) {
             return simples(QStringLiteral("Conteúdo do campo informado Inválido!! Após [Ok], "
                                           "Pressione [Esc] para retornar o conteúdo anterior"));
         }},
        {std::nullopt, contem("is not a valid value for field"),
         [](const QString &t) {
             // '<value>' is not a valid value for field '<name>'. The allowed range is <a> to <b>
             const QString frase = QStringLiteral("is not a valid value for field");
             const QString faixa = QStringLiteral("The allowed range is");
             const qsizetype pf = t.indexOf(frase);
             const QString valor = t.left(pf).trimmed();
             const QString nome =
                 nomeDoCampoNaFaixa(entreAspasSimples(t, pf + frase.size()).trimmed());
             QString minimo, maximo;
             const qsizetype pr = t.indexOf(faixa);
             if (pr >= 0) {
                 // The "to" of the range itself: a field named "Desconto" holds one too.
                 const qsizetype de = pr + faixa.size();
                 const qsizetype pt = t.indexOf(QLatin1String("to"), de);
                 minimo = (pt < 0 ? t.mid(de) : t.mid(de, pt - de)).trimmed();
                 maximo = pt < 0 ? QString() : t.mid(pt + 2).trimmed();
             }
             return simples(QStringLiteral("O Valor Informado de: <") + valor +
                            QStringLiteral("%> é Inválido!!  O Valor do Campo  <") + nome +
                            QStringLiteral(">  deve estar entre  <") + minimo +
                            QStringLiteral(">  e  <") + maximo + QStringLiteral("%>"));
         }},
        {std::nullopt,
         [](const QString &t) {
             return MaiusculasAZ(t).contains(QLatin1String("UNABLE TO COMPLETE"));
         },
         [](const QString &t) { return falhaDeConexao(t); }},
    };
    return regras;
}

std::optional<Caixa> caixaBanco(const QString &texto, DbErrorKind tipo)
{
    for (const RegraBanco &r : regrasBanco())
        if ((r.tipo && *r.tipo == tipo) || r.testa(texto))
            return r.caixa(texto);
    if (texto.isEmpty())
        return std::nullopt;
    return simples(texto);
}

// --- general rules -----------------------------------------------------------

Caixa caixaGeral(const QString &texto)
{
    const QString m = MaiusculasAZ(texto);
    if (m.contains(QLatin1String("TABLE UNKNOWN"))) {
        Caixa c;
        c.caption = kErroEstrutura;
        c.texto = QStringLiteral("A Tabela ") + Q +
                  linhaApos(texto, m.indexOf(QLatin1String("TABLE UNKNOWN")), 13) + Q +
                  QStringLiteral(" não foi encontrada no banco de dados !! ") + CR +
                  QStringLiteral("Atualize a estrutura dos arquivos!!!") + CR + como() + CR + CR +
                  QStringLiteral("Caso a atualização não resolver o problema, atualize a ") + Q +
                  QStringLiteral("Definição das tabelas") + Q + QStringLiteral("-") + Q +
                  QStringLiteral("TABDEF") + Q +
                  QStringLiteral(" pelo atualizador automático ou pela internet no site. ");
        return c;
    }
    if (m.contains(QLatin1String("COLUMN UNKNOWN"))) {
        Caixa c;
        c.caption = kErroEstrutura;
        c.texto = QStringLiteral("O Campo ") + Q +
                  linhaApos(texto, m.indexOf(QLatin1String("UNKNOWN")), 7) + Q +
                  QStringLiteral(" não foi encontrado na tabela !! ") + CR +
                  QStringLiteral("Atualize a estrutura dos arquivos!!!") + CR + como() + CR + CR +
                  QStringLiteral("Caso a atualização não resolver o problema, atualize a ") + Q +
                  QStringLiteral("Definição das tabelas") + Q + QStringLiteral("-") + Q +
                  QStringLiteral("TABDEF") + Q + QStringLiteral(" através do módulo ") + Q +
                  QStringLiteral("atualizador automático via internet") + Q +
                  QStringLiteral(" ou pelo site.");
        return c;
    }
    if (m.contains(QLatin1String("UNABLE TO COMPLETE")))
        return falhaDeConexao(texto);
    return simples(QStringLiteral("O seguinte erro ocorreu...") + CR + QStringLiteral("Erro:") +
                   texto);
}

// --- Firebird code table -----------------------------------------------------

// The code table: the message, and what follows it (the error's own text,
// or the support contact of the installation).
struct CodigoIB
{
    enum Anexo { Nada, Texto, Contato };
    long codigo;
    const char *mensagem; // UTF-8, "\r" between lines
    Anexo anexo = Nada;
};

// clang-format off
const CodigoIB kCodigosIB[] = {
    {0x14000001, "Expressão numérica inválida ou string truncada. Contate Suporte"},
    {0x14000004, "Endereço inválido para o Banco de dados. Conexão não está Ativa", CodigoIB::Texto},
    {335544346, "Tabelas de Sistema Corrompidas"},
    {335544363, "Operação inválida. Transação inválida ou Nula. Reinicie o Computador "},
    {335544375, "O Serviço do Interbase está desligado.\rCausas prováveis:\r"
                "(*) O Interbase Server não foi instalado\r"
                "(*) O Interbase Server foi desinstalado do Servidor\r"
                "(*) O Serviço do Interbase Server não está sendo ativado na inicalização do Windows\r"
                "digite CTRL+ALT+DEL Verifique se o serviço INTERBASE SERVER está ativo"},
    {335544402, "Internal ERROR. ", CodigoIB::Texto},
    {335544415, "Internal ERROR. ", CodigoIB::Texto},
    {335544404, "Foi detecado corrupção no Banco de Dados.\r"
                " Anote o módulo que está operando e contate ", CodigoIB::Contato},
    {335544451, "A atualização atual conflita com outro processo na rede\r"
                "O Registro pode estar sendo atualizado por outro Usuário"},
    {335544466, "Este registro não pode ser excluído porque\r"
                "Existem outros que dependem dele e que não foram excluídos"},
    {335544472, "Você não tem Acesso ao Banco de Dados. Erro de Acesso, contate o Administrador", CodigoIB::Texto},
    {335544517, "Exceção encontrata no banco de dados. ", CodigoIB::Texto},
    {335544531, "Voce não pode entrar com um Registro NULO."},
    {335544665, "Chave Primária já existente. Regitro não pode ser duplicado"},
    {335544676, "Falta de Memória no Servidor Interbase"},
    {335544706, "O Nome do Servidor não foi Encontrado ", CodigoIB::Texto},
    {335544721, "O servidor de rede selecionado no SetupServer não foi encontrado ", CodigoIB::Texto},
    {335544722, "Erro na Conexão de Rede Local ", CodigoIB::Texto},
    {335544726, "Erro Lendo dados da Conexão. Contate o Adminstrador da Rede"},
    {335544741, "Base de Dados está fora do ar. Favor entrar\r"
                "em contato com o responsável pela rede na \r"
                "localidade selecionada ou tente mais tarde."},
    {335544751, "O Protocolo de Rede informado na Conexão com o servidor Interbase é Inválido"},
    {335544753, "Usuário Já Existente no Interbase"},
    {335544754, "Erro Adicionando Usuário"},
    {335544755, "Erro Modificando dados do Usuário"},
    {335544756, "Erro deletando Usuário do Servidor Interbase"},
};
// clang-format on

std::unique_ptr<TfrmAppException> &formExcecao()
{
    static std::unique_ptr<TfrmAppException> f;
    return f;
}

} // namespace

QString MaiusculasAZ(const QString &texto)
{
    QString r = texto;
    for (QChar &c : r)
        if (c >= QLatin1Char('a') && c <= QLatin1Char('z'))
            c = QChar(c.unicode() - 'a' + 'A');
    return r;
}

void AtivaTratamentoExcecoes()
{
    if (!formExcecao())
        formExcecao() = std::make_unique<TfrmAppException>();
    TfrmAppException *f = formExcecao().get();
    plat::Application::setExceptionHandler([f](const std::exception &e) { f->AppException(e); });
}

void DefineReconexao(std::function<void()> reconecta)
{
    reconexao() = std::move(reconecta);
}

// A link that was there and broke: the remedy is to connect again; a server
// that cannot be reached at all keeps the code table's message.
bool ConexaoPerdida(const std::exception &e)
{
    return FalhaDeServidor(e) == FalhaServidor::Perdida;
}

QString TrataErroIB(const plat::EFirebirdError &e)
{
    for (const CodigoIB &c : kCodigosIB) {
        if (c.codigo != e.errorCode())
            continue;
        const QString m = QString::fromUtf8(c.mensagem);
        switch (c.anexo) {
        case CodigoIB::Texto:
            return m + e.message();
        case CodigoIB::Contato:
            return m + Configuracao::ContatoSuporte();
        case CodigoIB::Nada:
            break;
        }
        return m;
    }
    return {};
}

void TfrmAppException::AppException(const std::exception &e)
{
    if (dynamic_cast<const plat::EAbort *>(&e))
        return;
    const QString texto = plat::messageOf(e);
    // Its message already says what happened and what to do.
    if (dynamic_cast<const EFalhaConexao *>(&e)) {
        plat::showMessage(kAtencao, texto, MsgIcon::Warning);
        return;
    }

    if (auto *fb = dynamic_cast<const plat::EFirebirdError *>(&e)) {
        if (ConexaoPerdida(e)) {
            mostra(falhaDeConexao(texto));
            return;
        }
        const QString ib = TrataErroIB(*fb);
        if (!ib.isEmpty()) {
            mostra(simples(ib));
            return;
        }
        // Lock conflicts and duplicate keys have rules of their own; the
        // rest is read as the engine's text, with its own text as the last word.
        if (fb->kind() == DbErrorKind::KeyViolation || fb->kind() == DbErrorKind::RecordLocked) {
            if (auto c = caixaBanco(texto, fb->kind()))
                mostra(*c);
            return;
        }
        mostra(caixaGeral(texto));
        return;
    }
    if (auto *db = dynamic_cast<const plat::EDatabaseError *>(&e)) {
        if (auto c = caixaBanco(texto, db->kind()))
            mostra(*c);
        return;
    }
    if (dynamic_cast<const plat::EConvertError *>(&e)) {
        mostra(simples(QStringLiteral("Data ou Número Inválido.") + CR +
                       QStringLiteral(" Verifique se os dados digitados estão dentro da faixa "
                                      "permitida! O seguinte Erro Ocorreu:") +
                       texto));
        return;
    }
    mostra(caixaGeral(texto));
}
