/*
 * Runs one generation from start to end on a single request: CALCULA_ARQUIVO reads the settings,
 * builds and fills the in-memory tables, then writes the revenue file, the expense tables and
 * seven further tables in a fixed order. Each phase depends on the one before, since
 * PARAMETRO_FONTE is put into the expense conditions and the loaders fill structures created just
 * ahead of them. m_resultado gathers status rows, paths and times along the way, and the last row
 * is the one being written. A std::exception thrown in any phase ends the run and is turned by
 * falhaDe into the failure returned to the caller.
 */
#include "UdmGeraBimestral.h"

#include "Application.h"
#include "BaseDados.h"
#include "Exceptions.h"
#include "FontesSTN.h"
#include "SqlConnection.h"
#include "SqlQuery.h"
#include "TrataErros.h"
#include "UArquivoIMPT.h"

#include <QDate>
#include <QElapsedTimer>
#include <QRegularExpression>

namespace {

// Stands in for the window while none is given: progress goes nowhere.
class TelaVazia : public ITelaGeracao
{
public:
    void defineTextoGerando(const QString &) override {}
    void mostraTextoGerando(bool) override {}
    void adicionaStatus(const QString &, int) override {}
    void concluiStatus(const QString &, int) override {}
    int posicao(Medidor) const override { return 0; }
    void definePosicao(Medidor, int) override {}
    void defineMaximo(Medidor, int) override {}
    void mostraAguarde() override {}
    void fechaAguarde() override {}
};

// The exception's own type is tried first so that its QString message is used as it is; for other
// exceptions the bytes of what() are taken as UTF-8.
QString mensagemDe(const std::exception &e)
{
    if (auto *p = dynamic_cast<const plat::Exception *>(&e))
        return p->message();
    return QString::fromUtf8(e.what());
}

} // namespace

TdmGeraBimestral::TdmGeraBimestral()
    : m_telaVazia(std::make_unique<TelaVazia>())
{}

TdmGeraBimestral::~TdmGeraBimestral() = default;

ITelaGeracao &TdmGeraBimestral::t()
{
    // Chosen again at each call, so the window may be set or removed between runs without
    // rebuilding the engine, and callers need no null test.
    return tela ? *tela : *m_telaVazia;
}

// Both the success and the failure path leave through the single return at the end, so a failed
// run still hands back the status rows and times gathered before it stopped.
ResultadoGeracao TdmGeraBimestral::CALCULA_ARQUIVO(const PedidoGeracao &pedido)
{
    m_resultado = {};
    // True while the wait box is open. The long part clears it through a reference and the handler
    // reads it, so the executor must not return before the part has finished.
    bool aguardando = false;
    try {
        t().mostraAguarde();
        aguardando = true;
        ATUALIZA_GAUGE(ITelaGeracao::Medidor::Todos, 0, -99, false);
        ATUALIZA_GAUGE(ITelaGeracao::Medidor::Parte, 0, -99, false);
        // Here -99 leaves the position alone and only the maximum is set; the two calls above do
        // the reverse.
        ATUALIZA_GAUGE(ITelaGeracao::Medidor::Todos, -99, 3, false);
        // Everything that waits on the database server, the parameters too,
        // runs in the long part, which reads nothing but its own copy of the
        // request.
        const auto parte = [this, &aguardando, p = pedido] {
            QElapsedTimer relogio;
            relogio.start();
            CARREGA_PARAMETROS(p);
            PREPARA_DADOS(p);
            // restart() returns the loading time and sets the clock back to zero, so the later
            // elapsed() measures from here and leaves loading out.
            m_resultado.tempos.cargaMs = relogio.restart();
            // Cleared before the box is closed, so that a failure while the files are being
            // written does not make the handler close it a second time.
            aguardando = false;
            t().fechaAguarde();
            GERA_ARQUIVOS(p);
            m_resultado.tempos.arquivosMs = relogio.elapsed();
        };
        if (executor)
            executor(parte);
        else
            parte();
    } catch (const std::exception &e) {
        if (aguardando)
            t().fechaAguarde();
        m_resultado.falha = falhaDe(e);
    }
    // Hands over the result and leaves the member empty. It must stay after the handler, which
    // still writes the failure into m_resultado.
    return std::exchange(m_resultado, {});
}

// Goes from the most specific case to the most general: an interruption carries no text, a
// connection failure keeps its own, a server failure gets a composed message, and anything else
// passes its text through unchanged.
FalhaGeracao TdmGeraBimestral::falhaDe(const std::exception &e)
{
    if (dynamic_cast<const plat::EAbort *>(&e))
        return {FalhaGeracao::Interrompida, {}};
    const QString texto = mensagemDe(e);
    // Its text already names the database and what to do.
    if (dynamic_cast<const EFalhaConexao *>(&e))
        return {FalhaGeracao::Conexao, texto};
    // Sorts the remaining exceptions into lost connection, server not answering, or not a server
    // matter at all; the last kind is reported as Outra with its original text.
    const FalhaServidor servidor = FalhaDeServidor(e);
    if (servidor == FalhaServidor::Nenhuma)
        return {FalhaGeracao::Outra, texto};
    // A run in place read through the main data module's connections: they
    // attach again when next used. A run on its own thread closed its own.
    if (!executor) {
        for (plat::SqlConnection *c : {&con(), &conSeg()}) {
            // Each close has its own try, so a failure on the first connection neither prevents
            // closing the second nor replaces the error being reported.
            try {
                c->close();
            } catch (...) {
            }
        }
    }
    // An empty server name selects the sentence without a name, which avoids showing the user a
    // pair of empty quotes.
    const QString nome = plat::databaseServer(con().databaseName());
    const QString oQue =
        servidor == FalhaServidor::Perdida
            ? QStringLiteral("A conexão com o banco de dados foi perdida durante a geração dos "
                             "arquivos.")
        : nome.isEmpty()
            ? QStringLiteral("O servidor de banco de dados não respondeu.")
            : QStringLiteral("O servidor de banco de dados \"%1\" não respondeu.").arg(nome);
    return {FalhaGeracao::Conexao,
            oQue +
                QStringLiteral("\rOs arquivos que não chegaram a ser gravados ficaram como "
                               "estavam. Verifique se o servidor está ligado e acessível pela "
                               "rede e gere os arquivos novamente.\r\rErro: ") +
                texto};
}

// Without attachments of its own a run is in place, on the main thread, and
// the main data module's connections serve it; the executor gives a run on
// its own thread attachments of its own before it starts.
plat::SqlConnection &TdmGeraBimestral::con() const
{
    // When no attachment was given, dm must already exist, since it is dereferenced here without a
    // test.
    return conexao ? *conexao : dm->Conexao;
}

plat::SqlConnection &TdmGeraBimestral::conSeg() const
{
    return conexaoSeg ? *conexaoSeg : dm->ConexaoSeg;
}

// Must run before the loaders and gruposDespesa, which depend on these settings. PARAMETRO_FONTE
// goes back to "_" on each run, so a "1" from an earlier request does not carry over.
void TdmGeraBimestral::CARREGA_PARAMETROS(const PedidoGeracao &p)
{
    plat::SqlQuery q(&con());
    q.setSql(QStringLiteral("SELECT SIOPS_FONTE FROM CADCLI"));
    q.open();
    PARAMETRO_FONTE = QStringLiteral("_");
    if (p.exercicio.saepc &&
        q.fieldByName(QStringLiteral("SIOPS_FONTE"))->asString() == QLatin1String("S"))
        PARAMETRO_FONTE = QStringLiteral("1");
    // From 2020 the fund condition comes from one of three cases: audesp takes precedence with a
    // fixed VINGRUPO condition, then a codigo_empresa of 5 gives "AND Y.EMPRESA = 5", and an empty
    // table or a null code gives no condition.
    if (p.ano() >= 2020) {
        q.close();
        q.setSql(QStringLiteral("select codigo_empresa from paramsiops"));
        q.open();
        const plat::Field *empresa = q.fieldByName(QStringLiteral("codigo_empresa"));
        if (p.exercicio.audesp)
            FILTRO_FUNDO = QStringLiteral("AND Z.VINGRUPO LIKE '3%' ");
        else if (!q.isEmpty() && !empresa->isNull())
            FILTRO_FUNDO =
                QStringLiteral("AND Y.EMPRESA = ") + QString::number(empresa->asInteger());
        else
            FILTRO_FUNDO.clear();
    }
}

// Called in pairs around the writing of a table: "2" opens a status row and shows its title, and
// another value such as "1" closes the latest row with that number as its image and today's date
// as its text. ARQ is not used when closing, so rows must not be interleaved.
void TdmGeraBimestral::ATUALIZA_ESTATUS(const PedidoGeracao &p, const QString &ARQ,
                                        const QString &CONDICAO)
{
    if (CONDICAO == QLatin1String("2")) {
        m_resultado.arquivos.push_back({ARQ, QString(), 2});
        t().adicionaStatus(ARQ, 2);
        ALTERA_COMPONENTE(QStringLiteral("TEXTO"), ARQ);
    } else {
        // Guards back(), which is undefined on an empty vector.
        if (!m_resultado.arquivos.empty())
            m_resultado.arquivos.back().imagem = CONDICAO.toInt();
        t().concluiStatus(QDate::currentDate().toString(p.formatoData), CONDICAO.toInt());
    }
    plat::Application::processMessages();
}

void TdmGeraBimestral::grava(const ArquivoIMPT::Arquivo &arquivo)
{
    // The file is written before its path is noted, so a row whose write threw an exception shows
    // no path.
    arquivo.grava();
    if (!m_resultado.arquivos.empty())
        m_resultado.arquivos.back().caminho = arquivo.caminho();
}

// Recognises the two property names "TEXTO" and "MOSTRAR"; another name is ignored without an
// error.
void TdmGeraBimestral::ALTERA_COMPONENTE(const QString &PROPRIEDADE, const plat::Variant &valor)
{
    if (PROPRIEDADE == QLatin1String("TEXTO"))
        t().defineTextoGerando(valor.toString());
    else if (PROPRIEDADE == QLatin1String("MOSTRAR"))
        t().mostraTextoGerando(valor.toBool());
}

// With passo true the gauge advances one step and the numbers are ignored. Otherwise -99 means
// "leave as it is", so (0, 1, false) rewinds and sets a maximum of 1, while (-99, 3, false)
// changes just the maximum.
void TdmGeraBimestral::ATUALIZA_GAUGE(ITelaGeracao::Medidor g, int posicao, int maximo, bool passo)
{
    if (passo) {
        t().avanca(g);
        return;
    }
    if (posicao != -99)
        t().definePosicao(g, posicao);
    if (maximo != -99)
        t().defineMaximo(g, maximo);
}

void TdmGeraBimestral::PREPARA_DADOS(const PedidoGeracao &p)
{
    // The structures have to exist before the loaders put rows in them.
    CRIA_ESTRUTURAS(p);
    CARREGA_DADOS(p);
    ATUALIZA_GAUGE(ITelaGeracao::Medidor::Todos, -99, -99, true);
}

void TdmGeraBimestral::CRIA_ESTRUTURAS(const PedidoGeracao &p)
{
    CRIA_ESTRUTURA_RECEITA(p);
    CRIA_ESTRUTURA_DESPESA(p);
    CRIA_ESTRUTURA_RAP_CANCELADOS();
    CRIA_ESTRUTURA_RAP_NAO_CUMPRIDO();
    CRIA_ESTRUTURA_DISP_CAIXA();
    CRIA_ESTRUTURA_FONTE_CONSORCIO();
    CRIA_ESTRUTURA_RAP_INSCRITOS();
    CRIA_ESTRUTURA_RAP_PAGOS();
    CRIA_ESTRUTURA_RAP_CANCEL_PRES();
}

void TdmGeraBimestral::CARREGA_DADOS(const PedidoGeracao &p)
{
    struct Carregador
    {
        const char *nome;
        void (TdmGeraBimestral::*carrega)(const PedidoGeracao &);
    };
    // Loaders run in this order and the names label their times in the result. A new table needs
    // an entry here, a structure in CRIA_ESTRUTURAS and a writer in GERA_ARQUIVOS.
    static const Carregador carregadores[] = {
        {"receita", &TdmGeraBimestral::CARREGA_RECEITA},
        {"despesa", &TdmGeraBimestral::CARREGA_DESPESA},
        {"tabela 52", &TdmGeraBimestral::CARREGA_RAP_CANCELADOS},
        {"tabela 53", &TdmGeraBimestral::CARREGA_RAP_NAO_CUMPRIDO},
        {"tabela 38", &TdmGeraBimestral::CARREGA_DISP_CAIXA},
        {"tabela 40", &TdmGeraBimestral::CARREGA_FONTE_CONSORCIO},
        {"tabela 41", &TdmGeraBimestral::CARREGA_RAP_INSCRITOS},
        {"tabela 42", &TdmGeraBimestral::CARREGA_RAP_PAGOS},
        {"tabela 44", &TdmGeraBimestral::CARREGA_RAP_CANCEL_PRES},
    };
    QElapsedTimer relogio;
    for (const Carregador &c : carregadores) {
        relogio.start();
        (this->*c.carrega)(p);
        // Recorded after the loader returns, so one that throws leaves no time and the loaders
        // after it do not run.
        m_resultado.tempos.carregadores.emplace_back(QString::fromLatin1(c.nome),
                                                     relogio.elapsed());
    }
}

namespace {

// The expense tables and the condition on the in-memory expense rows that
// picks each table's rows, by band of exercises. '#' stands for the first
// digit of the source code (any, or "1" where the entity reports the current
// exercise's sources only). Each condition is whole in parentheses or a
// conjunction: a row is in a subfunction group of the table when it passes
// this and the group's. The source patterns named here are also the ones the
// check before a run accepts (PadroesFonte).
struct Grupo
{
    // Handed to GERA_DESPESA_SUBFUNCOES as the table's number; the numbers are not in ascending
    // order, and it is the position in the array that decides when a table is written.
    int tipo;
    const char16_t *titulo;
    const char *ate2021;
    const char *desde2022;
    bool soSextoBimestre;
};
// Up to 2021 source 001 is shared by types 3 and 4 and split by TIPO_MSC: "N" goes to the first
// and "SD" to the second. From 2022 COMPFR_STN plays a similar part, admitting source 755 to type
// 3 when it is 0 and source 761 to type 4 when it is 1002. A change to one condition should be
// checked against its neighbours.
const Grupo kGruposDespesa[] = {
    {3, u"Fonte - Recursos Ordinários_Subfunção ",
     "(FONTE_RECURSO_STN LIKE '#.001%') AND (TIPO_MSC = 'N') ",
     "((FONTE_RECURSO_STN LIKE '#.501%' or ((FONTE_RECURSO_STN LIKE '#.755%') and "
     "(COMPFR_STN = 0)))) ",
     false},
    {4, u"Fonte - Impostos_Subfunção - ",
     "((FONTE_RECURSO_STN LIKE '#.211%') OR (FONTE_RECURSO_STN LIKE '#.001%' AND TIPO_MSC = "
     "'SD')) ",
     "((FONTE_RECURSO_STN LIKE '#.500%' OR FONTE_RECURSO_STN LIKE '#.502%' OR "
     "((FONTE_RECURSO_STN LIKE '#.761%') AND (COMPFR_STN = 1002)))) ",
     false},
    {86, u"Total_I_Fonte - SUS Federal_Subfunção - ", "(FONTE_RECURSO_STN LIKE '#.214.0000')",
     "(FONTE_RECURSO_STN LIKE '#.600%')", false},
    {87, u"Total_II_Fonte - SUS Federal_Subfunção - ", "(FONTE_RECURSO_STN LIKE '#.214.2100')",
     "(FONTE_RECURSO_STN LIKE '#.602%')", false},
    {88, u"Total_III_Fonte - SUS Federal_Subfunção - ", "(FONTE_RECURSO_STN LIKE '#.215.0000')",
     "(FONTE_RECURSO_STN LIKE '#.601%')", false},
    {89, u"Total_IV_Fonte - SUS Federal_Subfunção - ", "(FONTE_RECURSO_STN LIKE '#.215.2100')",
     "(FONTE_RECURSO_STN LIKE '#.603%')", false},
    {94, u"Total_V_Fonte - SUS Federal_Subfunção - ", "(FONTE_RECURSO_STN LIKE '#.604%')",
     "(FONTE_RECURSO_STN LIKE '#.604%')", true},
    {95, u"Total_VI_Fonte - SUS Federal_Subfunção - ", "(FONTE_RECURSO_STN LIKE '#.605%')",
     "(FONTE_RECURSO_STN LIKE '#.605%')", true},
    {6, u"Fonte - SUS Estadual_Subfunção - ", "(FONTE_RECURSO_STN LIKE '#.213%')",
     "(FONTE_RECURSO_STN LIKE '#.621%')", false},
    {7, u"Fonte - Convênios_Subfunção - ", "(FONTE_RECURSO_STN LIKE '#.220%')",
     "(FONTE_RECURSO_STN LIKE '#.631%' OR FONTE_RECURSO_STN LIKE '#.632%' OR "
     "FONTE_RECURSO_STN LIKE '#.633%' OR FONTE_RECURSO_STN LIKE '#.636%')",
     false},
    {8, u"Fonte - Op Créditos_Subfunção - ", "(FONTE_RECURSO_STN LIKE '#.230%')",
     "(FONTE_RECURSO_STN LIKE '#.634%')", false},
    {9, u"Fonte - Royalties_Subfunção - ", "(FONTE_RECURSO_STN LIKE '#.240%')",
     "(FONTE_RECURSO_STN LIKE '#.635%')", false},
    {10, u"Fonte - Outras Fontes_Subfunção - ", "(FONTE_RECURSO_STN LIKE '#.290%')",
     "(FONTE_RECURSO_STN LIKE '#.622%' or FONTE_RECURSO_STN LIKE '#.659%' or "
     "FONTE_RECURSO_STN LIKE '#.706%' or FONTE_RECURSO_STN LIKE '#.710%' or "
     "FONTE_RECURSO_STN LIKE '#.749%' or FONTE_RECURSO_STN LIKE '#.754%') ",
     false},
    {90, u"Fonte_Inciso_I - LC 173_Subfunção - ", "(FONTE_RECURSO_STN LIKE '#.707%') ",
     "(FONTE_RECURSO_STN LIKE '#.707%') ", false},
};

// The exercises from 2022 take the new source codes.
bool codigosNovos(int ano)
{
    // The one place where the band is decided, shared by the table conditions and the accepted
    // patterns, so both change over at the same exercise.
    return ano > 2021;
}

const char *condicaoDoAno(const Grupo &g, int ano)
{
    return codigosNovos(ano) ? g.desde2022 : g.ate2021;
}

} // namespace

std::vector<TdmGeraBimestral::GrupoDespesa>
TdmGeraBimestral::gruposDespesa(const PedidoGeracao &p) const
{
    // Types 94 and 95 are left out before the 6th bimester, so the list has 14 tables in the 6th
    // and 12 in the others.
    const bool sexto = p.bimestre.sexto();
    std::vector<GrupoDespesa> g;
    for (const Grupo &x : kGruposDespesa) {
        if (x.soSextoBimestre && !sexto)
            continue;
        // Example for type 86 in 2022: '#.600%' becomes '1.600%' when PARAMETRO_FONTE is "1", and
        // '_.600%' otherwise, where "_" matches any single character in LIKE.
        g.push_back({x.tipo,
                     QStringLiteral("Previsão e Execução das Despesas Orçamentárias_") +
                         QString::fromUtf16(x.titulo),
                     QString::fromLatin1(condicaoDoAno(x, p.ano()))
                         .replace(QLatin1Char('#'), PARAMETRO_FONTE)});
    }
    return g;
}

const QStringList &TdmGeraBimestral::PadroesFonte(int ano)
{
    // Read from the tables' own conditions, with any first digit: the
    // widest that a run selects.
    const auto le = [](int anoDaBanda) {
        // Depends on the exact spelling used in kGruposDespesa: a pattern written with another
        // column name, case or spacing would be missed here and its sources no longer accepted.
        // The tests on TIPO_MSC and COMPFR_STN beside a pattern are not captured, so a source is
        // accepted on its code alone.
        static const QRegularExpression like(QStringLiteral("FONTE_RECURSO_STN LIKE '([^']*)'"));
        QStringList padroes;
        for (const Grupo &g : kGruposDespesa) {
            auto it = like.globalMatch(QLatin1String(condicaoDoAno(g, anoDaBanda)));
            while (it.hasNext()) {
                const QString p = it.next().captured(1).replace(QLatin1Char('#'), QLatin1Char('_'));
                // Keeps the first occurrence of a repeated pattern; up to 2021 '_.001%' is found
                // in types 3 and 4 and listed once.
                if (!padroes.contains(p))
                    padroes << p;
            }
        }
        return padroes;
    };
    // 2021 and 2022 each represent their whole band. The lists are built on the first call and
    // kept for the life of the program, which lets the method return a reference.
    static const QStringList antigos = le(2021), novos = le(2022);
    return codigosNovos(ano) ? novos : antigos;
}

bool TdmGeraBimestral::SemFonteNaGeracao(const QString &fonte, int ano)
{
    // Uses the same pattern list as CondicaoSemFonteNaGeracao, so the test on a value and the test
    // in SQL follow the same exercise band.
    return FontesSTN::SemFonteDoExercicio(fonte, ano, PadroesFonte(ano));
}

QString TdmGeraBimestral::CondicaoSemFonteNaGeracao(const QString &alias, int ano)
{
    return FontesSTN::CondicaoSemFonteDoExercicio(alias, ano, PadroesFonte(ano));
}

void TdmGeraBimestral::GERA_ARQUIVOS(const PedidoGeracao &p)
{
    using M = ITelaGeracao::Medidor;
    // Comes ahead of the first status row and the first write, so a name that is too long stops
    // the run with no file touched.
    VerificaNomesArquivos(p);

    const QString tituloReceita = QStringLiteral("Previsão e Execução das Receitas Orçamentárias ");
    ATUALIZA_ESTATUS(p, tituloReceita, QStringLiteral("2"));
    ATUALIZA_GAUGE(M::Parte, 0, 1, false);
    GERA_ARQUIVO_RECEITA(p);
    ATUALIZA_GAUGE(M::Parte, -99, -99, true);
    ATUALIZA_GAUGE(M::Todos, -99, -99, true);
    ATUALIZA_ESTATUS(p, tituloReceita, QStringLiteral("1"));

    ATUALIZA_GAUGE(M::Parte, 0, 8, false);
    // Sorted once before the loop and shared by all the expense tables, which pick their rows from
    // it by position.
    const EntradasDespesa entradas = ordenaDespesas(p);
    for (const GrupoDespesa &g : gruposDespesa(p)) {
        GERA_DESPESA_SUBFUNCOES(p, entradas, g.tipo, g.filtro, g.titulo);
        ATUALIZA_GAUGE(M::Parte, -99, -99, true);
    }

    struct Tabela
    {
        const char16_t *status;
        void (TdmGeraBimestral::*gera)(const PedidoGeracao &);
    };
    // Files are written in this order. Each status text serves both to open and to close its row.
    static const Tabela tabelas[] = {
        {u"Despesa Custeada Restos a Pagar Cancelados ",
         &TdmGeraBimestral::GERA_ARQUIVO_RAP_CANCELADOS},
        {u"Despesa Custeada Limite Não Cumprido", &TdmGeraBimestral::GERA_ARQUIVO_RAP_NAO_CUMPRIDO},
        {u"Disponibilidade de Caixa ", &TdmGeraBimestral::GERA_ARQUIVO_DISP_CAIXA},
        {u"Despesa por fonte - Executadas em consórcio",
         &TdmGeraBimestral::GERA_ARQUIVO_FONTE_CONSORCIO},
        {u"Restos a Pagar Inscritos no Ano e em Exercicios Anteriores - por Exercício de Inscrição",
         &TdmGeraBimestral::GERA_ARQUIVO_RAP_INSCRITOS},
        {u"Restos a Pagar Pagos Até o Bimestre - por Exercício de Inscrição",
         &TdmGeraBimestral::GERA_ARQUIVO_RAP_PAGOS},
        {u"Restos a Pagar Cancelados/Preescritos Até o Bimestre - por Exercício de Inscrição",
         &TdmGeraBimestral::GERA_ARQUIVO_RAP_CANCEL_PRES},
    };
    for (const Tabela &tb : tabelas) {
        const QString status = QString::fromUtf16(tb.status);
        // The row must be open before the writer runs, because grava notes the path on the latest
        // row; opened later, the path would land on the previous table's row.
        ATUALIZA_ESTATUS(p, status, QStringLiteral("2"));
        ATUALIZA_GAUGE(M::Parte, 0, 1, false);
        (this->*tb.gera)(p);
        ATUALIZA_GAUGE(M::Parte, -99, -99, true);
        ATUALIZA_GAUGE(M::Todos, -99, -99, true);
        ATUALIZA_ESTATUS(p, status, QStringLiteral("1"));
    }
}
