#include "URelacionarAutomatico.h"

#include "ClientDataSet.h"
#include "Exceptions.h"
#include "Field.h"
#include "SqlConnection.h"
#include "SqlQuery.h"
#include "Win1252.h"

#include <QFile>
#include <QFileInfo>
#include <QHash>

#include <algorithm>
#include <memory>
#include <string_view>
#include <unordered_map>
#include <vector>

namespace relacionamento {

using plat::ClientDataSet;
using plat::Variant;

namespace {

const QString kConta = QStringLiteral("CONTA_SIOPS_2016");
const QString kCodigo = QStringLiteral("CODIGO");

// Expense elements are tried with at most nine prefixes, from the whole code
// down.
constexpr int kTentativasDespesa = 9;

QString semPontos(QString codigo)
{
    return codigo.remove(QLatin1Char('.'));
}

bool vazio(const Variant &v)
{
    return v.isNull() || v.toString().trimmed().isEmpty();
}

// Intra-budget revenue (7...) is searched as its ordinary counterpart (1...).
bool comoOrdinaria(QString &codigo)
{
    if (!codigo.startsWith(QLatin1Char('7')))
        return false;
    codigo[0] = QLatin1Char('1');
    return true;
}

QString campoLocal(Pagina pagina)
{
    return pagina == Pagina::Receita ? QStringLiteral("CODRE") : QStringLiteral("CATEC");
}

// The catalogue's codes in CODIGO order: each prefix try is a binary search
// over them instead of a filter over the whole catalogue.
class Catalogo
{
public:
    struct Linha
    {
        QString codigo;
        QString linha;
    };

    explicit Catalogo(const ClientDataSet &cds)
    {
        const int codigo = cds.fieldByName(kCodigo)->index();
        const int linha = cds.fieldByName(QStringLiteral("LINHA"))->index();
        for (int r = 0; r < cds.recordCount(); ++r) {
            const Variant c = cds.valueAt(r, codigo);
            if (c.isNull())
                continue;
            m_linhas.push_back({c.toString(), cds.valueAt(r, linha).toString().trimmed()});
        }
        std::stable_sort(m_linhas.begin(), m_linhas.end(),
                         [](const Linha &a, const Linha &b) { return a.codigo < b.codigo; });
    }

    // The catalogue rows whose code begins with the prefix, in code order.
    // The prefix is never empty here: it would match the whole catalogue.
    std::pair<const Linha *, const Linha *> sob(const QString &prefixo) const
    {
        Q_ASSERT(!prefixo.isEmpty());
        auto ini = std::lower_bound(m_linhas.begin(), m_linhas.end(), prefixo,
                                    [](const Linha &l, const QString &p) { return l.codigo < p; });
        auto fim = ini;
        while (fim != m_linhas.end() && fim->codigo.startsWith(prefixo))
            ++fim;
        return {m_linhas.data() + (ini - m_linhas.begin()),
                m_linhas.data() + (fim - m_linhas.begin())};
    }

    // The first row under the prefix that is not a title ("N"), or null.
    const Linha *primeiraNaoTitulo(const QString &prefixo) const
    {
        auto [ini, fim] = sob(prefixo);
        for (auto l = ini; l != fim; ++l)
            if (l->linha != QLatin1String("N"))
                return l;
        return nullptr;
    }

private:
    std::vector<Linha> m_linhas;
};

// Runs fn on every row of the tab from its first, then goes back to the first.
template <typename Fn> void paraCadaLinha(ClientDataSet &aba, Fn fn)
{
    aba.checkBrowseMode();
    for (aba.first(); !aba.eof(); aba.next())
        fn();
    aba.first();
}

// Sets the current row's field and posts it; a value it already holds is
// left alone, so the row does not look changed.
void grava(ClientDataSet &aba, plat::Field *campo, const Variant &valor)
{
    const Variant atual = campo->value();
    if (atual.isNull() == valor.isNull() &&
        (valor.isNull() || atual.toString() == valor.toString()))
        return;
    aba.edit();
    campo->setValue(valor);
    aba.post();
}

// The prefix tries of the next-year revenue and of the expense: the first
// non-title catalogue line under the longest prefix that has one, trying
// prefixes from the whole code down to `menor` characters (never fewer than 1).
void relacionaPorPrefixo(ClientDataSet &aba, plat::Field *conta, const Catalogo &catalogo,
                         const QString &codigo, int menor)
{
    for (int n = int(codigo.size()); n >= std::max(menor, 1); --n) {
        if (const Catalogo::Linha *l = catalogo.primeiraNaoTitulo(codigo.left(n))) {
            grava(aba, conta, l->codigo);
            return;
        }
    }
}

// One line of an exchange file: the SIOPS code and the local code it relates.
struct Relacao
{
    QString conta;
    QString codigo;
};

// Every unrelated element under each code of the file, matched literally.
// An element takes the first relation, in the file's order, whose code
// begins its own; the later ones find it related already. The tab is read
// once, and the elements are written relation by relation, each relation's
// in the tab's order: as a pass over the tab for every relation writes them.
void relacionaSobOsCodigos(ClientDataSet &aba, plat::Field *conta, plat::Field *local,
                           const std::vector<Relacao> &relacoes)
{
    QHash<QString, int> primeira; // each code's first relation
    for (size_t i = 0; i < relacoes.size(); ++i)
        if (!primeira.contains(relacoes[i].codigo))
            primeira.insert(relacoes[i].codigo, int(i));
    struct Elemento
    {
        int posicao;
        ClientDataSet::Bookmark marca;
    };
    std::vector<std::vector<Elemento>> porRelacao(relacoes.size());
    int posicao = 0;
    for (aba.first(); !aba.eof(); aba.next(), ++posicao) {
        if (!vazio(conta->value()))
            continue;
        const QString codigo = local->asString();
        int escolhida = -1;
        for (qsizetype n = 1; n <= codigo.size(); ++n) {
            const auto it = primeira.constFind(codigo.left(n));
            if (it != primeira.cend() && (escolhida < 0 || *it < escolhida))
                escolhida = *it;
        }
        if (escolhida >= 0)
            porRelacao[size_t(escolhida)].push_back({posicao, aba.bookmark()});
    }
    for (size_t i = 0; i < relacoes.size(); ++i) {
        for (const Elemento &e : porRelacao[i]) {
            // Writing an element moves no other unless the tab is filtered
            // or ordered by the relationship; then the bookmark finds it.
            aba.setRecNo(e.posicao + 1);
            if (aba.bookmark().rowId != e.marca.rowId)
                aba.gotoBookmark(e.marca);
            grava(aba, conta, relacoes[i].conta);
        }
    }
}

[[noreturn]] void arquivoInvalido(const QString &arquivo, const QString &motivo)
{
    throw plat::Exception(
        QStringLiteral("O arquivo \"%1\" não é um arquivo de relacionamento válido: %2")
            .arg(arquivo, motivo));
}

// Reads the exchange file whole into a packet of its two text fields, or raises.
void carregaPacote(ClientDataSet &pacote, const QString &arquivo)
{
    const QFileInfo info(arquivo);
    if (!info.exists())
        throw plat::Exception(
            QStringLiteral("Arquivo de relacionamento não encontrado: \"%1\"").arg(arquivo));
    if (!info.isFile())
        arquivoInvalido(arquivo, QStringLiteral("não é um arquivo comum."));
    QFile f(arquivo);
    if (!f.open(QIODevice::ReadOnly))
        throw plat::Exception(QStringLiteral("Não foi possível ler o arquivo \"%1\": %2")
                                  .arg(arquivo, f.errorString()));
    // Read one byte past the limit: the size the system reports may change
    // between the look and the read.
    const QByteArray bytes = f.read(TamanhoMaximoArquivo + 1);
    if (bytes.size() > TamanhoMaximoArquivo)
        arquivoInvalido(
            arquivo,
            QStringLiteral("é maior que %1 MB.").arg(TamanhoMaximoArquivo / (1024 * 1024)));
    if (f.error() != QFileDevice::NoError)
        throw plat::Exception(QStringLiteral("Não foi possível ler o arquivo \"%1\": %2")
                                  .arg(arquivo, f.errorString()));
    // A data packet has no document type; one that declares entities could
    // make a reader fetch or expand what the file does not hold.
    const QByteArray maiusculas = bytes.toUpper();
    if (maiusculas.contains("<!DOCTYPE") || maiusculas.contains("<!ENTITY"))
        arquivoInvalido(arquivo, QStringLiteral("declarações de tipo de documento (DOCTYPE) "
                                                "não são aceitas."));
    try {
        pacote.loadFromXml(bytes);
    } catch (const plat::EDatabaseError &e) {
        arquivoInvalido(arquivo, e.message());
    }
    bool campos = pacote.fieldCount() == 2;
    for (const QString &nome : {kConta, kCodigo}) {
        const plat::Field *f = pacote.findField(nome);
        campos = campos && f && f->dataType() != plat::FieldType::Memo &&
                 plat::isTextType(f->dataType());
    }
    if (!campos)
        arquivoInvalido(arquivo, QStringLiteral("ele deve ter os campos de texto %1 e %2, e "
                                                "somente eles.")
                                     .arg(kConta, kCodigo));
}

// The revenue correlations of one state, read with one statement, and the
// lookup the relationship makes of them for each revenue code: the first
// row whose CODRE_ATUAL begins with the code, then with the code less its
// last character, and so on down to its first character.
//
// "First" is the engine's own ORDER BY CODRE_ATUAL, CODRE_ANT, read here
// once for the whole state: the rows under a prefix keep among themselves
// the order they have in the state's, so the first of them in this order is
// the row that the same ORDER BY over that prefix alone puts first. The
// engine compares the codes of the column's character set (WIN1252) byte by
// byte, trailing blanks aside, with a null CODRE_ANT first. Rows it holds
// for equal in both columns it leaves in the order it finds them; their
// CODRE_ANT differ at most in trailing blanks or NUL bytes, so that the
// trimmed CODRE_ANT is the same whichever comes first (unless one ends in a
// NUL byte).
//
// A row begins with a prefix when its stored bytes do: letter case,
// accents and blanks all count, a trailing blank of the prefix included
// ("11 " is not the beginning of "11"), as in STARTING WITH. The state is
// compared by the statement itself (UF = :UF).
class CorrelacoesDoEstado
{
public:
    CorrelacoesDoEstado(plat::SqlConnection &pcasp, const QString &uf)
    {
        plat::SqlQuery q(&pcasp);
        q.setSql(QStringLiteral("SELECT CODRE_ATUAL, CODRE_ANT FROM CORRELACAO_RECEITA "
                                "WHERE UF = :UF ORDER BY CODRE_ATUAL, CODRE_ANT"));
        q.setParam(QStringLiteral("UF"), uf);
        q.open();
        for (; !q.eof(); q.next()) {
            m_atuais.push_back(plat::toWin1252(q.field(0)->asString()));
            m_anteriores.push_back(q.field(1)->asString().trimmed());
        }
        // The views point into m_atuais, which no longer grows.
        for (size_t r = 0; r < m_atuais.size(); ++r) {
            const QByteArray &atual = m_atuais[r];
            for (qsizetype n = 1; n <= atual.size(); ++n)
                m_primeira.try_emplace(std::string_view(atual.constData(), size_t(n)), r);
        }
    }

    // CODRE_ANT of the first row under the longest prefix of the code that
    // has one; empty when none has (or when that row's CODRE_ANT is null).
    // The code goes to the column's character set as a statement's
    // parameter would.
    QString anterior(const QString &codigo) const
    {
        const QByteArray bytes = plat::toWin1252(codigo);
        // Never the empty prefix: it would take the state's first row,
        // whatever the code.
        for (qsizetype n = bytes.size(); n > 0; --n) {
            const auto it = m_primeira.find(std::string_view(bytes.constData(), size_t(n)));
            if (it != m_primeira.end())
                return m_anteriores[it->second];
        }
        return {};
    }

private:
    std::vector<QByteArray> m_atuais;
    std::vector<QString> m_anteriores;
    // Every prefix of every CODRE_ATUAL: the first row, in the order read,
    // that begins with it.
    std::unordered_map<std::string_view, size_t> m_primeira;
};

} // namespace

bool EhContaTitulo(const QString &codigo)
{
    static const QStringList naoTitulos = {QStringLiteral("1113"), QStringLiteral("1122"),
                                           QStringLiteral("1240")};
    return codigo.endsWith(QLatin1String("0000")) && !naoTitulos.contains(codigo.left(4));
}

CorrelacaoReceita CorrelacaoReceitaPCASP(plat::SqlConnection &pcasp)
{
    // A run asks for one state: its rows are read on the first call and
    // kept for the calls that follow.
    struct Lidas
    {
        bool verificada = false;
        QString uf;
        std::unique_ptr<CorrelacoesDoEstado> correlacoes;
    };
    auto lidas = std::make_shared<Lidas>();
    return [&pcasp, lidas](const QString &codigo, const QString &uf) -> QString {
        if (!lidas->verificada) {
            if (!pcasp.tableExists(QStringLiteral("CORRELACAO_RECEITA")))
                throw plat::Exception(
                    QStringLiteral("A base PCASP não tem a tabela de correlação das receitas "
                                   "(CORRELACAO_RECEITA). Atualize a base PCASP."));
            lidas->verificada = true;
        }
        if (!lidas->correlacoes || lidas->uf != uf) {
            lidas->correlacoes = std::make_unique<CorrelacoesDoEstado>(pcasp, uf);
            lidas->uf = uf;
        }
        return lidas->correlacoes->anterior(codigo);
    };
}

void RelacionaReceitaAtual(ClientDataSet &receita, ClientDataSet &catalogo,
                           const std::function<QString(const QString &codre)> &codreAnterior)
{
    const Catalogo cat(catalogo);
    plat::Field *conta = receita.fieldByName(kConta);
    plat::Field *codre = receita.fieldByName(QStringLiteral("CODRE"));
    plat::Field *tipo = receita.fieldByName(QStringLiteral("TIPO"));
    paraCadaLinha(receita, [&] {
        if (tipo->asString().trimmed() == QLatin1String("S"))
            return;
        QString codigo = semPontos(codreAnterior(codre->asString()));
        comoOrdinaria(codigo);
        for (qsizetype n = codigo.size(); n > 0; --n) {
            auto [ini, fim] = cat.sob(codigo.left(n));
            if (ini == fim)
                continue;
            // A relationship to a line ending in "0000" is taken for a
            // provisional one and proposed again; any other is kept.
            const QString atual = conta->asString().trimmed();
            if (atual.isEmpty() || atual.endsWith(QLatin1String("0000")))
                grava(receita, conta,
                      EhContaTitulo(ini->codigo) ? Variant() : Variant(ini->codigo));
            if (!vazio(conta->value()))
                break;
        }
    });
}

void RelacionaReceitaSeguinte(ClientDataSet &receita, ClientDataSet &catalogo,
                              const CorrelacaoReceita &correlacao, const QString &uf)
{
    const Catalogo cat(catalogo);
    plat::Field *conta = receita.fieldByName(kConta);
    plat::Field *codre = receita.fieldByName(QStringLiteral("CODRE"));
    paraCadaLinha(receita, [&] {
        if (!vazio(conta->value()))
            return;
        QString codigo = semPontos(codre->asString());
        if (codigo.isEmpty())
            return;
        // Correlated as ordinary revenue, related to the intra-budget line again.
        const bool intra = comoOrdinaria(codigo);
        QString anterior = correlacao(codigo, uf);
        // Without a correlation the row stays unrelated, intra-budget or not:
        // "7" alone would relate it to the first intra-budget line.
        if (anterior.isEmpty())
            return;
        if (intra)
            anterior[0] = QLatin1Char('7');
        relacionaPorPrefixo(receita, conta, cat, anterior, 1);
    });
}

void RelacionaDespesa(ClientDataSet &despesa, ClientDataSet &catalogo)
{
    const Catalogo cat(catalogo);
    plat::Field *conta = despesa.fieldByName(kConta);
    plat::Field *catec = despesa.fieldByName(QStringLiteral("CATEC"));
    paraCadaLinha(despesa, [&] {
        if (!vazio(conta->value()))
            return;
        const QString codigo = semPontos(catec->asString());
        relacionaPorPrefixo(despesa, conta, cat, codigo,
                            int(codigo.size()) - (kTentativasDespesa - 1));
    });
}

QString NomeArquivoExportacao(const QString &escolhido)
{
    if (escolhido.contains(QLatin1String(".XML"), Qt::CaseInsensitive))
        return escolhido;
    return escolhido + QStringLiteral(".xml");
}

int ExportaRelacionamento(ClientDataSet &aba, Pagina pagina, const QString &arquivo)
{
    ClientDataSet pacote(QStringLiteral("cdsDADOS"));
    for (const QString &nome : {kConta, kCodigo}) {
        plat::FieldDef d;
        d.name = nome;
        d.type = plat::FieldType::String;
        d.size = 30;
        pacote.fieldDefs().push_back(d);
    }
    // The rows are the data itself, not changes waiting to be applied.
    pacote.setLogChanges(false);
    pacote.createDataSet();

    plat::Field *conta = aba.fieldByName(kConta);
    plat::Field *local = aba.fieldByName(campoLocal(pagina));
    plat::Field *destConta = pacote.fieldByName(kConta);
    plat::Field *destCodigo = pacote.fieldByName(kCodigo);
    paraCadaLinha(aba, [&] {
        if (vazio(conta->value()))
            return;
        pacote.append();
        destConta->setValue(conta->value());
        destCodigo->setValue(local->value());
        pacote.post();
    });
    pacote.saveToFile(arquivo);
    return pacote.recordCount();
}

int ImportaRelacionamento(ClientDataSet &aba, Pagina pagina, const QString &arquivo)
{
    ClientDataSet pacote(QStringLiteral("cdsDADOS"));
    carregaPacote(pacote, arquivo);

    plat::Field *conta = aba.fieldByName(kConta);
    plat::Field *local = aba.fieldByName(campoLocal(pagina));
    const int fConta = pacote.fieldByName(kConta)->index();
    const int fCodigo = pacote.fieldByName(kCodigo)->index();

    // Every row is checked before the first change: a code the tab's column
    // cannot hold would be cut into another code.
    std::vector<Relacao> relacoes;
    for (int r = 0; r < pacote.recordCount(); ++r) {
        const Variant c = pacote.valueAt(r, fConta);
        if (vazio(c))
            continue;
        if (conta->size() > 0 && c.toString().size() > conta->size())
            arquivoInvalido(arquivo, QStringLiteral("o código SIOPS \"%1\" tem mais de %2 "
                                                    "caracteres.")
                                         .arg(c.toString())
                                         .arg(conta->size()));
        // An empty local code begins every code: it relates nothing.
        const QString codigo = pacote.valueAt(r, fCodigo).toString();
        if (codigo.trimmed().isEmpty())
            continue;
        relacoes.push_back({c.toString(), codigo});
    }
    if (pacote.recordCount() == 0)
        return 0;

    aba.checkBrowseMode();
    if (pagina == Pagina::Receita) {
        // The first revenue (CODRE order) under each code takes the file's
        // line, replacing the one it had.
        plat::LocateOptions opcoes;
        opcoes.caseInsensitive = true;
        opcoes.partialKey = true;
        for (const Relacao &rel : relacoes)
            if (aba.locate(local->fieldName(), {Variant(rel.codigo)}, opcoes))
                grava(aba, conta, rel.conta);
    } else {
        relacionaSobOsCodigos(aba, conta, local, relacoes);
    }
    aba.first();
    return pacote.recordCount();
}

} // namespace relacionamento
