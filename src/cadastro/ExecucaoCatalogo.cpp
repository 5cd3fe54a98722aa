#include "ExecucaoCatalogo.h"

#include "ClientDataSet.h"
#include "Exceptions.h"
#include "SqlConnection.h"
#include "SqlQuery.h"
#include "ValorInteiro.h"
#include "Verificacoes_Cadastro.h"
#include "funcoes.h"

#include <limits>
#include <optional>

using catalogo::ehTextoSimples;
using catalogo::Gravador;
using catalogo::Linha;
using catalogo::semMarca;

// What a writer needs of its table: the key column, the lookup columns and
// the columns it sets from the call's texts.
struct ExecucaoCatalogo::Tabela
{
    enum class Valor { Texto, TextoOuNulo, TextoSeNaoBranco, Inteiro64 };
    struct Coluna
    {
        const char *nome;
        int argumento; // 0..4: a..e of the call
        Valor valor = Valor::Texto;
    };

    const char *nome;
    const char *chave;
    std::vector<Coluna> busca;   // lookup columns
    std::vector<Coluna> colunas; // set on every row written, in this order
    bool buscaSoNaNova = false;  // lookup columns written on a new row only
    bool insereNaPosicao = false;
};

namespace {

QString argumento(const Linha &l, int i)
{
    const char *const args[] = {l.a, l.b, l.c, l.d, l.e};
    return QString::fromUtf8(args[i] ? args[i] : "");
}

// The first table named after FROM: the one a dataset probe or a step reads.
QString tabelaDoComando(const QString &sql)
{
    const QStringList partes = sql.simplified().split(QLatin1Char(' '));
    for (qsizetype i = 0; i + 1 < partes.size(); ++i)
        if (partes[i].compare(QLatin1String("FROM"), Qt::CaseInsensitive) == 0) {
            QString t = partes[i + 1];
            t.remove(QLatin1Char(';'));
            return t.toUpper();
        }
    return {};
}

// A code read as a 32-bit whole number and written with at least `digitos`
// digits after its sign ("1" gives "001" for three, "-5" gives "-05" for two).
QString codigoComDigitos(const QString &texto, int digitos)
{
    const std::int64_t v = cadastro::valor(texto);
    if (v < std::numeric_limits<std::int32_t>::min() ||
        v > std::numeric_limits<std::int32_t>::max())
        throw plat::EConvertError(QStringLiteral("'%1' is not a valid integer value").arg(texto));
    const QString digitosDoValor = QString::number(v < 0 ? -v : v);
    return (v < 0 ? QStringLiteral("-") : QString()) +
           digitosDoValor.rightJustified(digitos, QLatin1Char('0'));
}

// A group or code of the application codes: the text read as a whole number
// written with at least three digits ("1" gives "001").
QString codigoVinculo(const QString &texto)
{
    return codigoComDigitos(texto, 3);
}

// A text cut to the column's width would store another code or name: a
// text that does not fit fails its row instead.
void poeTexto(plat::Field *f, const QString &texto)
{
    const bool textual =
        f->dataType() == plat::FieldType::String || f->dataType() == plat::FieldType::FixedChar;
    if (textual && f->size() > 0 && texto.size() > f->size())
        throw plat::EDatabaseError(
            QStringLiteral("O texto \"%1\" não cabe na coluna %2 (%3 caracteres).")
                .arg(texto, f->fieldName())
                .arg(f->size()));
    f->setValue(plat::Variant(texto));
}

// A description column: a plain text (textoSimples) names a new row, while a
// row that already holds a text keeps it.
void poeDescricao(plat::Field *f, const QString &texto, bool existente)
{
    if (ehTextoSimples(texto) && existente && !cadastro::branco(f->asString()))
        return;
    poeTexto(f, semMarca(texto));
}

} // namespace

QString mensagemDaFalha(std::exception_ptr e)
{
    try {
        std::rethrow_exception(e);
    } catch (const plat::Exception &x) {
        return x.message();
    } catch (const std::exception &x) {
        return QString::fromLocal8Bit(x.what());
    } catch (...) {
        return QStringLiteral("Erro desconhecido");
    }
}

ExecucaoCatalogo::ExecucaoCatalogo(TVerificacoesCadastro &verificacoes)
    : v(verificacoes)
    , m_sonda(verificacoes.Conexao.get(), QStringLiteral("QSonda"))
{}

ExecucaoCatalogo::~ExecucaoCatalogo() = default;

const ExecucaoCatalogo::Tabela &ExecucaoCatalogo::tabelaDe(Gravador g)
{
    using V = Tabela::Valor;
    static const Tabela foninduso{
        "FONINDUSO", "PK_FONINDUSO", {{"FONINDUSO", 0}}, {{"FONINDUSO", 0}, {"DESCRICAO", 1}}};
    static const Tabela fongrupo{
        "FONGRUPO",
        "PK_FONGRUPO",
        {{"FONGRUPO", 0}},
        {{"FONGRUPO", 0}, {"FONGRUPODESC", 2}, {"FONTIPO", 1, V::TextoOuNulo}}};
    static const Tabela foncodigo{
        "FONCODIGO",
        "PK_FONCODIGO",
        {{"FONCODIGO", 0}},
        {{"FONCODIGO", 0}, {"TIPO", 1}, {"FONCODIGODESC", 2}, {"VINCULADO", 3}}};
    static const Tabela fonro{"FONRO",
                              "PK_FONRO",
                              {{"FONRO", 0, V::Inteiro64}},
                              {{"FONRO", 0, V::Inteiro64}, {"DESCRICAO", 1}}};
    static const Tabela vincodigo{"VINCODIGO",
                                  "PK_VINCODIGO",
                                  {{"VINGRUPO", 0}, {"VINCODIGO", 1}},
                                  {{"VINCODIGONOME", 2}},
                                  true,
                                  true};
    static const Tabela fonteStn{
        "FONTE_STN",
        "PK_FONTE_STN",
        {{"FONTE_STN", 0}},
        {{"FONTE_STN", 0}, {"NOME", 1}, {"FUNCAO", 2, V::TextoSeNaoBranco}}};
    switch (g) {
    case Gravador::GravaFoninduso:
        return foninduso;
    case Gravador::GravaFongrupo:
        return fongrupo;
    case Gravador::GravaFoncodigo:
        return foncodigo;
    case Gravador::GravaFonro:
        return fonro;
    case Gravador::GravaVincodigo:
        return vincodigo;
    case Gravador::GravaFonteStn:
    case Gravador::GravaVinculo:
        break;
    }
    return fonteStn;
}

int ExecucaoCatalogo::exercicio() const
{
    return v.exercicioNumero();
}

const QString &ExecucaoCatalogo::uf() const
{
    return v.UF;
}

QString ExecucaoCatalogo::filtro(const QString &prefixo) const
{
    return v.FiltraDBCadastro(QString(), prefixo);
}

void ExecucaoCatalogo::bloco(const std::function<void()> &corpo)
{
    // A block inside a block belongs to the outer one's transaction.
    if (m_profundidade > 0) {
        corpo();
        return;
    }
    plat::SqlConnection &c = *v.Conexao;
    // A probe open before the block reads in a transaction of its own and
    // may go on; one opened inside must be closed before the commit ends it.
    const bool sondaAntes = m_sonda.active();
    const QString sqlAntes = m_sonda.sql();
    // Another user of the connection may hold a transaction of its own:
    // then the block is undone alone, back to a savepoint.
    const bool propria = !c.inTransaction();
    std::optional<plat::Transaction> tx;
    if (propria)
        tx.emplace(c);
    else
        c.executeDirect(QStringLiteral("SAVEPOINT CATALOGO_BLOCO"));
    ++m_profundidade;
    m_chaves.clear();
    m_novas.clear();
    try {
        corpo();
        --m_profundidade;
        if (!sondaAntes || m_sonda.sql() != sqlAntes)
            m_sonda.close();
        if (propria)
            tx->commit();
        else
            c.executeDirect(QStringLiteral("RELEASE SAVEPOINT CATALOGO_BLOCO ONLY"));
    } catch (...) {
        m_profundidade = 0;
        m_chaves.clear();
        m_novas.clear();
        // What the working datasets hold is what the rollback undoes.
        m_sonda.close();
        v.CDSAUX->close();
        v.CDSAUX->setIndexFieldNames(QString());
        v.CDSVERIFICA->close();
        if (!propria) {
            try {
                c.executeDirect(QStringLiteral("ROLLBACK TO SAVEPOINT CATALOGO_BLOCO"));
            } catch (...) {
            }
        }
        throw;
    }
}

void ExecucaoCatalogo::secaoComTratamento(const QString &texto, const std::function<void()> &corpo)
{
    try {
        corpo();
    } catch (const plat::EGiveUp &) {
        throw;
    } catch (...) {
        m_falhou = true;
        v.VErros = texto + mensagemDaFalha(std::current_exception());
        MensagemOK(v.VErros, plat::MsgDlgType::Error);
    }
}

void ExecucaoCatalogo::abre(const QString &sql)
{
    plat::ClientDataSet &cds = *v.CDSAUX;
    cds.close();
    cds.setIndexFieldNames(QString());
    cds.setCommandText(sql);
    cds.open();
    // The interceptor keeps the key column of the first table the dataset
    // was opened on; the writers need the key of the table at hand.
    const QString tabela = tabelaDoComando(sql);
    if (plat::Field *f = cds.findField(QStringLiteral("PK_") + tabela))
        f->setProviderFlags(plat::pfInUpdate | plat::pfInWhere | plat::pfInKey);
}

bool ExecucaoCatalogo::existeLinha(const QString &sql)
{
    abre(sql);
    return !v.CDSAUX->isEmpty();
}

int ExecucaoCatalogo::contagem(const QString &sql, const QString &campo)
{
    plat::SqlQuery &q = m_sonda;
    q.close();
    q.setSql(sql);
    q.open();
    return q.eof() ? 0 : q.fieldByName(campo)->asInteger();
}

int ExecucaoCatalogo::linhas(const QString &sql)
{
    plat::SqlQuery &q = m_sonda;
    q.close();
    q.setSql(sql);
    q.open();
    int n = 0;
    for (; !q.eof(); q.next())
        ++n;
    return n;
}

void ExecucaoCatalogo::executa(const QString &sql)
{
    v.Conexao->executeDirect(sql);
}

bool ExecucaoCatalogo::executaIgnorandoFalha(const QString &sql)
{
    // A failed statement is undone alone; the block's transaction goes on.
    try {
        executa(sql);
        return true;
    } catch (const plat::EGiveUp &) {
        throw;
    } catch (const plat::Exception &) {
        return false;
    }
}

void ExecucaoCatalogo::passo(const QString &sql, const QString &indice, catalogo::Conjunto conjunto)
{
    plat::ClientDataSet &cds = *v.CDSAUX;
    m_conjunto = conjunto;
    if (conjunto == catalogo::Conjunto::ResultadoSonda && sql.isEmpty()) {
        if (!cds.active())
            throw plat::Exception(
                QStringLiteral("Passo sobre o resultado de uma sonda sem sonda aberta."));
        // An empty result may lack columns the writers set (a probe that
        // selects the code only): the same empty set with every column.
        if (cds.isEmpty())
            abre(QStringLiteral("SELECT * FROM %1 WHERE 1 = 0")
                     .arg(tabelaDoComando(cds.commandText())));
    } else {
        abre(sql);
    }
    cds.setIndexFieldNames(indice);
}

void ExecucaoCatalogo::fechaPasso()
{
    v.CDSAUX->close();
    v.CDSAUX->setIndexFieldNames(QString());
}

void ExecucaoCatalogo::informa(const QString &texto)
{
    MensagemOK(texto, plat::MsgDlgType::Information);
}

void ExecucaoCatalogo::avisa(const QString &texto)
{
    MensagemOK(texto, plat::MsgDlgType::Warning);
}

void ExecucaoCatalogo::normalizaGrupos(const QString &sql, int digitos)
{
    abre(sql);
    plat::ClientDataSet &cds = *v.CDSAUX;
    try {
        for (cds.first(); !cds.eof(); cds.next()) {
            plat::Field *f = cds.fieldByName(QStringLiteral("FONGRUPO"));
            const QString codigo = f->asString();
            const QString novo = codigoComDigitos(codigo, digitos);
            if (novo == codigo)
                continue;
            cds.edit();
            f->setValue(plat::Variant(novo));
            cds.post();
        }
        aplicaAlteracoes();
    } catch (...) {
        if (cds.active()) {
            if (cds.state() != plat::DataSet::State::Browse)
                cds.cancel();
            cds.cancelUpdates();
        }
        throw;
    }
    abre(sql);
}

plat::ClientDataSet &ExecucaoCatalogo::cdsaux()
{
    return *v.CDSAUX;
}

plat::ClientDataSet &ExecucaoCatalogo::cdsverifica()
{
    return *v.CDSVERIFICA;
}

plat::SqlQuery &ExecucaoCatalogo::qrx()
{
    return m_sonda;
}

int ExecucaoCatalogo::novaChave(const QString &tabela)
{
    // Keys below the lowest negative key in use: the family's own programs
    // key their rows from generators (positive), so these never meet theirs,
    // and a database that replaces negative keys on insert loses nothing.
    auto it = m_chaves.find(tabela);
    if (it == m_chaves.end()) {
        plat::SqlQuery q(v.Conexao.get(), QStringLiteral("QChave"));
        q.setSql(QStringLiteral("SELECT MIN(PK_%1) FROM %1").arg(tabela));
        q.open();
        const std::int64_t menor = q.field(0)->isNull() ? 0 : q.field(0)->asLargeInt();
        it = m_chaves.emplace(tabela, std::min<std::int64_t>(menor, 0) - 1).first;
    }
    // Below the lowest 32-bit key a new key would wrap round to the positive
    // keys the family's programs hand out: the block stops there instead.
    if (it->second < std::numeric_limits<std::int32_t>::min())
        throw plat::Exception(
            QStringLiteral("A tabela %1 não tem chave livre para uma linha nova: a menor chave em "
                           "uso é %2, o limite das chaves. Nada deste bloco foi gravado.")
                .arg(tabela)
                .arg(it->second + 1));
    return int(it->second--);
}

void ExecucaoCatalogo::preparaNova(const QString &tabela)
{
    plat::ClientDataSet &cds = *v.CDSAUX;
    cds.fieldByName(QStringLiteral("PK_") + tabela)->setValue(plat::Variant(novaChave(tabela)));
    // A row written for an entity carries its number, or the entity's
    // filtered working set would never find it again.
    if (v.FDB >= 0)
        if (plat::Field *db = cds.findField(QStringLiteral("DB")))
            db->setValue(plat::Variant(v.FDB));
}

void ExecucaoCatalogo::aplica()
{
    v.CDSAUX->post();
    aplicaAlteracoes();
}

void ExecucaoCatalogo::aplicaAlteracoes()
{
    plat::ClientDataSet &cds = *v.CDSAUX;
    std::vector<plat::ClientDataSet::UpdateError> erros;
    if (cds.applyUpdates(-1, &erros) > 0) {
        cds.cancelUpdates();
        throw plat::EDatabaseError(erros.empty() ? QStringLiteral("Registro recusado pelo banco.")
                                                 : erros.front().message);
    }
}

bool ExecucaoCatalogo::tabelaContem(const Tabela &t, const std::vector<plat::Variant> &valores)
{
    QStringList condicoes;
    plat::SqlQuery q(v.Conexao.get(), QStringLiteral("QContem"));
    for (size_t i = 0; i < t.busca.size(); ++i)
        condicoes << QStringLiteral("%1 = :V%2").arg(QLatin1String(t.busca[i].nome)).arg(i);
    q.setSql(QStringLiteral("SELECT 1 FROM %1 WHERE ").arg(QLatin1String(t.nome)) +
             condicoes.join(QStringLiteral(" AND ")) + filtro(QStringLiteral("AND")));
    for (size_t i = 0; i < valores.size(); ++i)
        q.setParam(QStringLiteral("V%1").arg(i), valores[i]);
    q.open();
    return !q.eof();
}

void ExecucaoCatalogo::grava(Gravador g, const Linha &l)
{
    if (g == Gravador::GravaVinculo)
        gravaVinculo(l);
    else
        gravaLinha(tabelaDe(g), l);
}

void ExecucaoCatalogo::gravaLinha(const Tabela &t, const Linha &l)
{
    using V = Tabela::Valor;
    plat::ClientDataSet &cds = *v.CDSAUX;
    if (!cds.active())
        throw plat::Exception(QStringLiteral("Gravação em %1 sem passo aberto.").arg(t.nome));

    auto valorDe = [&](const Tabela::Coluna &c) {
        const QString texto = argumento(l, c.argumento);
        return c.valor == V::Inteiro64 ? plat::Variant(cadastro::valor(texto))
                                       : plat::Variant(texto);
    };
    std::vector<plat::Variant> chave;
    QStringList campos;
    for (const auto &c : t.busca) {
        chave.push_back(valorDe(c));
        campos << QLatin1String(c.nome);
    }

    QStringList textosChave;
    for (const plat::Variant &c : chave)
        textosChave << c.toString();
    const QString linha =
        QLatin1String(t.nome) + QLatin1Char(' ') + textosChave.join(QLatin1Char('/'));

    try {
        bool existente = false;
        if (cds.locate(campos.join(QLatin1Char(';')), chave)) {
            cds.edit();
            existente = !m_novas.contains(linha);
        } else {
            // A row the table already holds outside the probe's result stays
            // as stored.
            if (m_conjunto == catalogo::Conjunto::ResultadoSonda && tabelaContem(t, chave))
                return;
            t.insereNaPosicao ? cds.insert() : cds.append();
            preparaNova(QLatin1String(t.nome));
            m_novas.insert(linha);
            if (t.buscaSoNaNova)
                for (size_t i = 0; i < t.busca.size(); ++i)
                    poeTexto(cds.fieldByName(QLatin1String(t.busca[i].nome)), chave[i].toString());
        }
        for (const auto &c : t.colunas) {
            const QString texto = argumento(l, c.argumento);
            plat::Field *f = cds.fieldByName(QLatin1String(c.nome));
            switch (c.valor) {
            case V::Texto:
                poeDescricao(f, texto, existente);
                break;
            case V::TextoOuNulo:
                if (cadastro::branco(texto))
                    f->setValue(plat::Variant());
                else
                    poeTexto(f, texto);
                break;
            case V::TextoSeNaoBranco:
                if (!cadastro::branco(semMarca(texto)))
                    poeDescricao(f, texto, existente);
                break;
            case V::Inteiro64:
                f->setValue(valorDe(c));
                break;
            }
        }
        aplica();
    } catch (...) {
        if (cds.active() && cds.state() != plat::DataSet::State::Browse)
            cds.cancel();
        throw;
    }
}

void ExecucaoCatalogo::gravaVinculo(const Linha &l)
{
    const QString grupo = codigoVinculo(argumento(l, 0));
    const QString nomeGrupo = argumento(l, 1);
    const QString nomeCodigo = argumento(l, 2);
    const QString codigoTexto = argumento(l, 3);
    const QString detalhamento = argumento(l, 4);
    const QString codigo =
        cadastro::branco(codigoTexto) ? QStringLiteral("000") : codigoVinculo(codigoTexto);
    plat::ClientDataSet &cds = *v.CDSAUX;

    // preenche(existente): existente when the row was there before the block.
    auto grava = [&](const QString &sql, const QString &tabela, const QString &linha,
                     const std::function<void(bool)> &preenche) {
        abre(sql);
        try {
            bool existente = false;
            if (!cds.isEmpty()) {
                cds.first();
                cds.edit();
                existente = !m_novas.contains(linha);
            } else {
                cds.append();
                preparaNova(tabela);
                m_novas.insert(linha);
            }
            preenche(existente);
            aplica();
        } catch (...) {
            if (cds.active() && cds.state() != plat::DataSet::State::Browse)
                cds.cancel();
            throw;
        }
    };

    // The codes are digits only once formatted, so they stand as literals.
    grava(QStringLiteral("SELECT * FROM VINGRUPO WHERE VINGRUPO= '") + grupo +
              QStringLiteral("'  ") + filtro(QStringLiteral("AND")),
          QStringLiteral("VINGRUPO"), QStringLiteral("VINGRUPO ") + grupo, [&](bool existente) {
              poeTexto(cds.fieldByName(QStringLiteral("VINGRUPO")), grupo);
              poeDescricao(cds.fieldByName(QStringLiteral("VINGRUPONOME")), nomeGrupo, existente);
          });

    const QString nome = cadastro::branco(semMarca(nomeCodigo)) ? nomeGrupo : nomeCodigo;
    grava(QStringLiteral("SELECT * FROM VINCODIGO WHERE VINGRUPO='") + grupo +
              QStringLiteral("' AND VINCODIGO='") + codigo + QStringLiteral("' ") +
              filtro(QStringLiteral("AND")),
          QStringLiteral("VINCODIGO"),
          QStringLiteral("VINCODIGO ") + grupo + QLatin1Char('/') + codigo, [&](bool existente) {
              poeTexto(cds.fieldByName(QStringLiteral("VINGRUPO")), grupo);
              poeTexto(cds.fieldByName(QStringLiteral("VINCODIGO")), codigo);
              poeDescricao(cds.fieldByName(QStringLiteral("VINCODIGONOME")), nome, existente);
              poeDescricao(cds.fieldByName(QStringLiteral("DETALHAMENTO")),
                           cadastro::branco(semMarca(detalhamento)) ? nome : detalhamento,
                           existente);
              cds.fieldByName(QStringLiteral("PADRAO"))->setValue(plat::Variant("S"));
          });
}
