/*
 * Turns an exception that reaches the application into at most one message box in Portuguese.
 * AtivaTratamentoExcecoes creates the handler object and registers it; AppException then picks a
 * path by the exception's type. Firebird errors pass through the lost link test, the code table
 * and then a rule table, while other errors go to a rule table or a single rule. In a rule table
 * the first match wins, so the order of entries is part of the behaviour. Boxes built from rules
 * end in mostra, which may first run the callback stored by DefineReconexao.
 */
#include "uAppException.h"

#include "Application.h"
#include "Configuracao.h"
#include "Exceptions.h"
#include "FalhaConexao.h"
#include "Messages.h"
#include "RegraErro.h"

#include <algorithm>
#include <memory>
#include <optional>
#include <utility>
#include <vector>

namespace {

using plat::DbErrorKind;
using plat::MsgIcon;

// Holds the single callback slot, returned by reference so that DefineReconexao can write it and
// mostra can read it. As a local static it is built on first use, which avoids any dependence on
// the initialization order of other files.
std::function<std::optional<ResultadoReconexao>()> &reconexao()
{
    static std::function<std::optional<ResultadoReconexao>()> r;
    return r;
}

// A lost link is one box: what broke, then whether the connection is back
// and what the user does now.
void mostra(const CaixaErro &c)
{
    // The callback runs before any box opens, so its outcome can be told in the same box. No value
    // comes out in three cases: the box does not ask for a reconnection, no callback is stored, or
    // the callback itself answers with nothing. All three show the plain box.
    const std::optional<ResultadoReconexao> r =
        c.reconecta && reconexao() ? reconexao()() : std::nullopt;
    if (!r) {
        plat::showMessage(c.caption, c.texto, c.icone);
        return;
    }
    // A successful reconnection keeps the icon of the box; a failed one raises it to a warning.
    plat::showMessage(c.caption, c.texto + QStringLiteral("\r\r") + r->texto,
                      r->restabelecida ? c.icone : MsgIcon::Warning);
}

// The text between the first pair of single quotes at or after a position.
QString entreAspasSimples(const QString &texto, qsizetype de)
{
    // Callers pass the result of indexOf directly, so -1 means the keyword was not found. Without
    // this test indexOf would count a negative start from the end of the text and search in the
    // wrong place.
    if (de < 0)
        return {};
    const qsizetype a = texto.indexOf(QLatin1Char('\''), de);
    if (a < 0)
        return {};
    const qsizetype b = texto.indexOf(QLatin1Char('\''), a + 1);
    if (b < 0)
        return {};
    // With "Field 'NOME' not found" and a start of 0, the quotes are at 6 and 11, so 4 characters
    // from 7 are taken: NOME. Both quotes are left out.
    return texto.mid(a + 1, b - a - 1);
}

// %1: the line that follows a keyword (found in upper case) in the engine's
// message ("...\n-Table unknown\n-CLIENTES\n-At line 1 ..."), without the
// dash the engine puts before each line; on a message of one line, the rest
// of it after the keyword.
ValoresErro aLinhaApos(const char *chave)
{
    // The keyword is copied into the closure as a QString, so the extractor can live in a static
    // rule table after this function has returned.
    return [k = QString::fromUtf8(chave)](const QString &texto) -> std::optional<QStringList> {
        // The position is found in the upper-case copy but used on the original text, so both must
        // have the same length. The keyword is expected to be present, because the rules using
        // this extractor test for it first.
        const qsizetype posChave = MaiusculasAZ(texto).indexOf(k);
        const qsizetype quebra = texto.indexOf(QLatin1Char('\n'), posChave);
        // With no line break after the keyword, "Table unknown CLIENTES" yields the trimmed rest,
        // CLIENTES.
        if (quebra < 0)
            return QStringList{texto.mid(posChave + k.size()).trimmed()};
        qsizetype inicio = quebra + 1;
        if (inicio < texto.size() && texto[inicio] == QLatin1Char('-'))
            ++inicio;
        const qsizetype fim = texto.indexOf(QLatin1Char('\n'), inicio);
        return QStringList{fim < 0 ? texto.mid(inicio) : texto.mid(inicio, fim - inicio)};
    };
}

// Gives two field names a label the user can read; any other name is shown as it is.
QString nomeDoCampoNaFaixa(const QString &nome)
{
    if (nome == QLatin1String("PercConsumo"))
        return QStringLiteral("Percentual de Consumo");
    if (nome == QLatin1String("PercPerda"))
        return QStringLiteral("Percentual da Perda");
    return nome;
}

// The platform's range message: '<value>' is not a valid value for field
// '<name>'. The allowed range is <low> to <high>.
std::optional<QStringList> valoresDaFaixa(const QString &t)
{
    // For "'150' is not a valid value for field 'PercPerda'. The allowed range is 0 to 100" the
    // four values are '150' with its quotes, Percentual da Perda, 0 and 100.
    const QString frase = QStringLiteral("is not a valid value for field");
    const QString faixa = QStringLiteral("The allowed range is");
    const qsizetype pf = t.indexOf(frase);
    const QString valor = t.left(pf).trimmed();
    const QString nome = nomeDoCampoNaFaixa(entreAspasSimples(t, pf + frase.size()).trimmed());
    // Both limits stay empty when the message names no range. Four values are still returned, one
    // for each placeholder of the rule's text.
    QString minimo, maximo;
    const qsizetype pr = t.indexOf(faixa);
    if (pr >= 0) {
        // The "to" of the range itself: a field named "Desconto" holds one too.
        const qsizetype de = pr + faixa.size();
        // If "to" is missing, the rest of the text becomes the lower limit and the upper one stays
        // empty.
        const qsizetype pt = t.indexOf(QLatin1String("to"), de);
        minimo = (pt < 0 ? t.mid(de) : t.mid(de, pt - de)).trimmed();
        maximo = pt < 0 ? QString() : t.mid(pt + 2).trimmed();
    }
    return QStringList{valor, nome, minimo, maximo};
}

// The connection box: the engine's text after it, then a new connection.
const RegraErro &regraConexao()
{
    // One rule serves both tables and the lost link path in AppException, so the wording is the
    // same on each route. The closing true asks for a reconnection, which mostra carries out
    // before showing the box.
    static const RegraErro r = {regra::tem("UNABLE TO COMPLETE"), TipoCaixa::Informacao,
                                "FALHA DE CONEXÃO. TENTE NOVAMENTE!!%1", regra::oTexto, true};
    return r;
}

// --- database rules ----------------------------------------------------------

// The first rule that speaks to the error decides.
const std::vector<RegraErro> &regrasBanco()
{
    using namespace regra;
    using K = DbErrorKind;
    // Specific entries must stay above broader ones. The exact text "Key violation" stops at the
    // warning near the top, while a longer text containing it, with no matching kind, reaches the
    // later primary key entry that also quotes the error. The last entry takes any text that is
    // not empty, so an entry placed after it would be reached only by errors with an empty text.
    static const std::vector<RegraErro> regras = {
        {e(contem("Field"), tem("NOT FOUND")), TipoCaixa::Estrutura,
         "O Campo \"%1\" não foi encontrado na tabela %2!! \r"
         "Atualize a estrutura dos arquivos!!!\r"
         "Como: \"Módulo Principal\"- Menu \"Utilitarios\"-\"Atualização da Base de Dados\" !!!\r\r"
         "Caso a atualização não resolver o problema, atualize a \"Definição das tabelas\"-"
         "\"TABDEF\" pelo \"ATUALIZADOR AUTOMÁTICO\" ou pela internet no site.",
         [](const QString &t) -> std::optional<QStringList> {
             // The platform's text: <dataset>: Field '<name>' not found.
             const qsizetype p = t.indexOf(QLatin1String("Field"));
             // The dataset name ends two characters before "Field", at the colon and space. In
             // "qryCli: Field 'NOME' not found" p is 8, so 6 characters are kept: qryCli. The
             // lower bound of 0 matters when the message begins with "Field", because left with a
             // negative count returns the whole text.
             return QStringList{entreAspasSimples(t, p), t.left(std::max<qsizetype>(0, p - 2))};
         }},
        {e(contem("Field"), tem("IS NOT OF THE EXPECTED TYPE")), TipoCaixa::Estrutura,
         "O Tipo do Campo \"%1\" foi modificado !!  \r"
         "Atualize a estrutura dos arquivos!!!\r"
         "Entre no \"Módulo Principal\"- Menu \"Utilitarios\"-\"Correção da Base de Dados\" - "
         "\"Correção da Estrutura\"!!!\r\r"
         "Caso a atualização não resolver o problema, atualize a \"Definição das tabelas\" pela "
         "internet no site.",
         [](const QString &t) -> std::optional<QStringList> {
             return QStringList{entreAspasSimples(t, t.indexOf(QLatin1String("Field")))};
         }},
        {ou(doTipo(K::KeyViolation), igual("Key violation")), TipoCaixa::Aviso,
         "Não foi possível inserir este Registro. Violação de Chave!!"},
        {ou(doTipo(K::MasterHasDetail),
            igual("Master has detail records. Cannot delete or modify.")),
         TipoCaixa::Informacao,
         "Não é possivel deletar este registro.\r"
         "Está sendo utilizado em outro(s) cadastro(s).\r\r"
         "Verifique e tente novamente..."},
        {ou(doTipo(K::InvalidDate), contem("a valid date")), TipoCaixa::Informacao,
         "Data inválida, favor redigitá-la."},
        {contem("must have a value"), TipoCaixa::Informacao, "O Campo %1 deve ser preenchido!!",
         [](const QString &t) -> std::optional<QStringList> {
             // The platform's text: Field '<name>' must have a value.
             const qsizetype p = t.indexOf(QLatin1String("must have a value"));
             // The first 6 characters are "Field " and one space stands before "must". In "Field
             // 'NOME' must have a value." p is 13, so 6 characters are taken and the name keeps
             // its quotes. The bound of 0 prevents a negative length, which mid would read as
             // everything up to the end.
             return QStringList{t.mid(6, std::max<qsizetype>(0, p - 1 - 6))};
         }},
        {ou(doTipo(K::RecordLocked), contem("Record locked by another user")),
         TipoCaixa::Informacao,
         "Acesso ao registro foi negado.\r\r"
         "O mesmo esta em uso por outro usuário.\r\r"
         "Verifique, ou tente mais tarde."},
        {ou(doTipo(K::RecordDeleted), igual("Record/Key deleted")), TipoCaixa::Informacao,
         "Este registro foi excluído por outro usuário!!"},
        {contem("Field value required"), TipoCaixa::Informacao, "O Campo %1 deve ser preenchido!!",
         [](const QString &t) -> std::optional<QStringList> {
             const qsizetype p = t.indexOf(QLatin1String("Field:"));
             return QStringList{p < 0 ? QString() : t.mid(p + 7, p + 28)};
         }},
        {ou(doTipo(K::ClosedDataSet), igual("Cannot perform this operation on a closed dataset")),
         TipoCaixa::Informacao, "Um Arquivo utilizado por esta janela não está Aberto!!"},
        {contem("There is no default printer currently selected"), TipoCaixa::Informacao,
         "ATENÇÃO! Não existe impressora instala ou definida como padrão."},
        {contem("Table does not exist"), TipoCaixa::Informacao, "O Arquivo não existe. -> %1",
         [](const QString &t) -> std::optional<QStringList> {
             // Skips "File:" and the space after it, so "File: CLI.DB" yields CLI.DB. Without the
             // marker the box shows an empty name.
             const qsizetype p = t.indexOf(QLatin1String("File:"));
             return QStringList{p < 0 ? QString() : t.mid(p + 6)};
         }},
        {ou(doTipo(K::NotEditing), contem("Dataset not in edit or insert mode")),
         TipoCaixa::Informacao, "O Arquivo não está em modo edição ou inserção!!"},
        {contem("Cannot focus a disable"), TipoCaixa::Informacao,
         "Não é possível focar uma janela invisível ou inexistente!!"},
        {ou(doTipo(K::EmptyDataSet), contem("empty dataset")), TipoCaixa::Informacao,
         "Operação inválida em uma tabela vazia!!"},
        {contem("Circular datalinks are not"), TipoCaixa::Informacao,
         "Ocorreu um Circular Datalink!!"},
        {ou(doTipo(K::InvalidFloat), contem("is not a valid floating point")),
         TipoCaixa::Informacao, "Número inválido favor redigitá-lo!"},
        {contem("Key violation"), TipoCaixa::Informacao,
         "Violação de chave primária! Código já existe! Verifique! \r"
         "%1",
         oTexto},
        {ou(doTipo(K::InvalidInput), contem("Invalid input value.")), TipoCaixa::Informacao,
         "Conteúdo do campo informado Inválido!! Após [Ok], Pressione [Esc] para retornar o "
         "conteúdo anterior"},
        {contem("is not a valid value for field"), TipoCaixa::Informacao,
         "O Valor Informado de: <%1%> é Inválido!!  O Valor do Campo  <%2>  deve estar entre  "
         "<%3>  e  <%4%>",
         valoresDaFaixa},
        regraConexao(),
        {naoVazio(), TipoCaixa::Informacao, "%1", oTexto},
    };
    return regras;
}

// --- general rules -----------------------------------------------------------

const std::vector<RegraErro> &regrasGerais()
{
    using namespace regra;
    // The last entry accepts any error, even one with an empty text, so a search here finds a box
    // every time. AppException relies on this and dereferences the result without testing it; that
    // entry must remain, and remain last.
    static const std::vector<RegraErro> regras = {
        {tem("TABLE UNKNOWN"), TipoCaixa::Estrutura,
         "A Tabela \"%1\" não foi encontrada no banco de dados !! \r"
         "Atualize a estrutura dos arquivos!!!\r"
         "Como: \"Módulo Principal\"- Menu \"Utilitarios\"-\"Atualização da Base de Dados\" !!!\r\r"
         "Caso a atualização não resolver o problema, atualize a \"Definição das tabelas\"-"
         "\"TABDEF\" pelo atualizador automático ou pela internet no site. ",
         aLinhaApos("TABLE UNKNOWN")},
        {tem("COLUMN UNKNOWN"), TipoCaixa::Estrutura,
         "O Campo \"%1\" não foi encontrado na tabela !! \r"
         "Atualize a estrutura dos arquivos!!!\r"
         "Como: \"Módulo Principal\"- Menu \"Utilitarios\"-\"Atualização da Base de Dados\" !!!\r\r"
         "Caso a atualização não resolver o problema, atualize a \"Definição das tabelas\"-"
         "\"TABDEF\" através do módulo \"atualizador automático via internet\" ou pelo site.",
         aLinhaApos("UNKNOWN")},
        regraConexao(),
        {sempre(), TipoCaixa::Informacao,
         "O seguinte erro ocorreu...\r"
         "Erro:%1",
         oTexto},
    };
    return regras;
}

// Conversion errors have a single wording, so AppException builds the box from this rule directly,
// with no table to search.
const RegraErro kConversao = {regra::sempre(), TipoCaixa::Informacao,
                              "Data ou Número Inválido.\r"
                              " Verifique se os dados digitados estão dentro da faixa permitida! "
                              "O seguinte Erro Ocorreu:%1",
                              regra::oTexto};

// --- Firebird code table -----------------------------------------------------

// The code table: the message, and what follows it (the error's own text,
// or the support contact of the installation).
struct CodigoIB
{
    // Most entries leave this value out and get Nada, so their message is shown alone. Messages
    // with an attachment are joined to it with no separator, so any space needed has to be at the
    // end of the message itself.
    enum Anexo { Nada, Texto, Contato };
    // Hexadecimal and decimal entries are the same kind of number: 0x14000001 is 335544321. All of
    // them fit in a 32-bit long.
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
    // Owns the one handler object for the rest of the program; it is null until
    // AtivaTratamentoExcecoes runs.
    static std::unique_ptr<TfrmAppException> f;
    return f;
}

} // namespace

void AtivaTratamentoExcecoes()
{
    // A second call keeps the existing object and merely registers an equivalent handler again.
    // Replacing the object here would leave the pointer held by the earlier handler dangling.
    if (!formExcecao())
        formExcecao() = std::make_unique<TfrmAppException>();
    TfrmAppException *f = formExcecao().get();
    // The lambda holds a plain pointer, valid because the static unique_ptr above keeps the object
    // alive and is not reset.
    plat::Application::setExceptionHandler([f](const std::exception &e) { f->AppException(e); });
}

void DefineReconexao(std::function<std::optional<ResultadoReconexao>()> reconecta)
{
    // A later call replaces the earlier callback, and an empty function switches reconnection off,
    // leaving only the box. Whatever the callback captures must outlive its use here.
    reconexao() = std::move(reconecta);
}

// A link that was there and broke: the remedy is to connect again; a server
// that cannot be reached at all keeps the code table's message.
bool ConexaoPerdida(const std::exception &e)
{
    // Any other classification returns false, including errors that FalhaDeServidor does not see
    // as a server failure.
    return FalhaDeServidor(e) == FalhaServidor::Perdida;
}

QString TrataErroIB(const plat::EFirebirdError &e)
{
    // The table is searched from the top and the first entry with the error's code answers, so a
    // repeated code further down would have no effect.
    for (const CodigoIB &c : kCodigosIB) {
        if (c.codigo != e.errorCode())
            continue;
        // The messages are stored as UTF-8 bytes, and this conversion keeps their accented letters
        // intact.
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
    // Empty is the signal for an unknown code, on which AppException moves on to the rules. For
    // that reason a table entry must not have an empty message.
    return {};
}

void TfrmAppException::AppException(const std::exception &e)
{
    // EAbort is the platform's silent exception: it cancels an operation without telling the user,
    // so it has to leave before any box is built.
    if (dynamic_cast<const plat::EAbort *>(&e))
        return;
    const QString texto = plat::messageOf(e);
    // Its message already says what happened and what to do.
    if (dynamic_cast<const EFalhaConexao *>(&e)) {
        // Tested ahead of the database types, so the text is shown unchanged and no reconnection
        // is started from here.
        plat::showMessage(QStringLiteral("Atenção"), texto, MsgIcon::Warning);
        return;
    }

    if (auto *fb = dynamic_cast<const plat::EFirebirdError *>(&e)) {
        // This comes before the code table, so a broken link leads to a reconnection even if its
        // code also has an entry there.
        if (ConexaoPerdida(e)) {
            // The box is built straight from the rule, whatever the engine's text says, because
            // the error has already been classified.
            mostra(*MontaCaixa(regraConexao(), texto));
            return;
        }
        const QString ib = TrataErroIB(*fb);
        if (!ib.isEmpty()) {
            // A known code ends the handling here. A duplicate key with code 335544665, for
            // example, gets the table's message and does not reach the key violation rule below.
            mostra({QStringLiteral("Atenção"), ib, MsgIcon::Information});
            return;
        }
        // Lock conflicts and duplicate keys have rules of their own; the
        // rest is read as the engine's text, with its own text as the last word.
        if (fb->kind() == DbErrorKind::KeyViolation || fb->kind() == DbErrorKind::RecordLocked) {
            // The kind is passed along because the engine's text need not contain the phrases
            // these rules look for. A RecordLocked error can match its rule by kind alone and tell
            // the user that the record is in use.
            if (auto c = PrimeiraCaixa(regrasBanco(), texto, fb->kind()))
                mostra(*c);
            return;
        }
        // Missing tables and columns are recognised here by the engine's wording; other codes end
        // in the general box that quotes the error.
        mostra(*PrimeiraCaixa(regrasGerais(), texto));
        return;
    }
    if (auto *db = dynamic_cast<const plat::EDatabaseError *>(&e)) {
        // The result is tested because this table can come up empty: an error without text, whose
        // kind has no rule, shows no box at all.
        if (auto c = PrimeiraCaixa(regrasBanco(), texto, db->kind()))
            mostra(*c);
        return;
    }
    if (dynamic_cast<const plat::EConvertError *>(&e)) {
        mostra(*MontaCaixa(kConversao, texto));
        return;
    }
    // Standard library exceptions and other types not handled above end here, and the closing
    // general rule guarantees them a box.
    mostra(*PrimeiraCaixa(regrasGerais(), texto));
}
