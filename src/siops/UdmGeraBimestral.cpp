#include "UdmGeraBimestral.h"

#include "Application.h"
#include "BaseDados.h"
#include "Exceptions.h"
#include "FormatSettings.h"
#include "Messages.h"
#include "SqlQuery.h"
#include "TrataErros.h"
#include "UdmSIOPS.h"
#include "UnitDMPCASP.h"
#include "funcoes.h"

#include <QDate>
#include <QElapsedTimer>

std::function<std::unique_ptr<IRelatorioGeracao>()> TdmGeraBimestral::fabricaRelatorio;

namespace {

// Stands in for the window while none is given: progress goes nowhere.
class TelaVazia : public ITelaGeracao
{
public:
    bool imprimirRelatorios() const override { return false; }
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

QString mensagemDe(const std::exception &e)
{
    if (auto *p = dynamic_cast<const plat::Exception *>(&e))
        return p->message();
    return QString::fromUtf8(e.what());
}

// "dd.mm.yyyy" read as a date in the program's short date format, as the
// reports receive the period.
QDate leData(const QString &texto)
{
    QString s = texto;
    s.replace(QLatin1Char('.'), QLatin1Char('/'));
    const QDate d = QDate::fromString(s, plat::formatSettings().shortDateFormat);
    if (!d.isValid())
        throw plat::EConvertError(QStringLiteral("'%1' is not a valid date").arg(s));
    return d;
}

} // namespace

TdmGeraBimestral::TdmGeraBimestral()
    : m_telaVazia(std::make_unique<TelaVazia>())
{
    // DataModuleCreate: the engine's own context refreshes the program-wide
    // exercise values; then the report module; then the next exercise's
    // database is probed again.
    FDmSIOPS = std::make_unique<TdmSIOPS>();
    if (fabricaRelatorio)
        FDmRelatorio = fabricaRelatorio();
    EXISTE_BASE_SEGUINTE = TestaBaseSeguinte(ANO_EXERCICIO);
}

TdmGeraBimestral::~TdmGeraBimestral()
{
    FDmRelatorio.reset();
    FDmSIOPS.reset();
}

ITelaGeracao &TdmGeraBimestral::t()
{
    return tela ? *tela : *m_telaVazia;
}

bool TdmGeraBimestral::sextoBimestre() const
{
    return BIMESTRE_REF.startsWith(QLatin1Char('6'));
}

FalhaGeracao TdmGeraBimestral::CALCULA_ARQUIVO()
{
    bool aguardando = false;
    try {
        t().mostraAguarde();
        aguardando = true;
        ATUALIZA_GAUGE(ITelaGeracao::Medidor::Todos, 0, -99, false);
        ATUALIZA_GAUGE(ITelaGeracao::Medidor::Parte, 0, -99, false);
        ATUALIZA_GAUGE(ITelaGeracao::Medidor::Todos, -99, 3, false);
        m_tempos = {};
        const bool saepc = EhSAEPC();
        const bool audesp = EhAUDESP();
        // Everything that waits on the database server, the parameters too,
        // runs in the long part.
        const auto parte = [this, &aguardando, saepc, audesp] {
            QElapsedTimer relogio;
            relogio.start();
            CARREGA_PARAMETROS(saepc, audesp);
            PREPARA_DADOS();
            m_tempos.cargaMs = relogio.restart();
            aguardando = false;
            t().fechaAguarde();
            GERA_ARQUIVOS();
            m_tempos.arquivosMs = relogio.elapsed();
        };
        if (executor)
            executor(parte);
        else
            parte();
        MensagemOK(QStringLiteral("Arquivos Gerados Com Sucesso!"), plat::MsgDlgType::Information);
        if (t().imprimirRelatorios())
            imprimeRelatorios();
        return {};
    } catch (const std::exception &e) {
        if (aguardando)
            t().fechaAguarde();
        return falhaDe(e);
    }
}

FalhaGeracao TdmGeraBimestral::falhaDe(const std::exception &e)
{
    if (dynamic_cast<const plat::EAbort *>(&e))
        return {FalhaGeracao::Interrompida, {}};
    const QString texto = mensagemDe(e);
    // Its text already names the database and what to do.
    if (dynamic_cast<const EFalhaConexao *>(&e))
        return {FalhaGeracao::Conexao, texto};
    const FalhaServidor servidor = FalhaDeServidor(e);
    if (servidor == FalhaServidor::Nenhuma)
        return {FalhaGeracao::Outra, texto};
    // A run in place read through the main data module's connections: they
    // attach again when next used. A run on its own thread closed its own.
    if (!executor) {
        for (plat::SqlConnection *c : {&con(), &conSeg()}) {
            try {
                c->close();
            } catch (...) {
            }
        }
    }
    const QString nome = ServidorDaBase(con().databaseName());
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

plat::SqlConnection &TdmGeraBimestral::con() const
{
    return conexao ? *conexao : dm->Conexao;
}

plat::SqlConnection &TdmGeraBimestral::conSeg() const
{
    return conexaoSeg ? *conexaoSeg : dm->ConexaoSeg;
}

void TdmGeraBimestral::imprimeRelatorios()
{
    if (!FDmRelatorio)
        return;
    PedidoRelatorio p;
    p.relatorio = QStringLiteral("Receita");
    p.BIMESTRE = BIMESTRE_REF.left(1);
    p.dataIni = leData(DATA_INICIAL);
    p.dataFim = leData(DATA_FINAL);
    p.DTF_R = DATA_FINAL;
    p.ANO = QString::number(ANO_EXERCICIO);
    FDmRelatorio->IMPRIMIR(p);
    p.relatorio = QStringLiteral("Despesa");
    FDmRelatorio->IMPRIMIR(p);
}

void TdmGeraBimestral::CARREGA_PARAMETROS(bool saepc, bool audesp)
{
    plat::SqlQuery q(&con());
    q.setSql(QStringLiteral("SELECT SIOPS_FONTE FROM CADCLI"));
    q.open();
    PARAMETRO_FONTE = QStringLiteral("_");
    if (saepc && q.fieldByName(QStringLiteral("SIOPS_FONTE"))->asString() == QLatin1String("S"))
        PARAMETRO_FONTE = QStringLiteral("1");
    if (ANO_EXERCICIO >= 2020) {
        q.close();
        q.setSql(QStringLiteral("select codigo_empresa from paramsiops"));
        q.open();
        const plat::Field *empresa = q.fieldByName(QStringLiteral("codigo_empresa"));
        if (audesp)
            FILTRO_FUNDO = QStringLiteral("AND Z.VINGRUPO LIKE '3%' ");
        else if (!q.isEmpty() && !empresa->isNull())
            FILTRO_FUNDO =
                QStringLiteral("AND Y.EMPRESA = ") + QString::number(empresa->asInteger());
        else
            FILTRO_FUNDO.clear();
    }
}

void TdmGeraBimestral::ATUALIZA_ESTATUS(const QString &ARQ, const QString &CONDICAO)
{
    if (CONDICAO == QLatin1String("2")) {
        t().adicionaStatus(ARQ, 2);
        ALTERA_COMPONENTE(QStringLiteral("TEXTO"), ARQ);
    } else {
        t().concluiStatus(QDate::currentDate().toString(plat::formatSettings().shortDateFormat),
                          CONDICAO.toInt());
    }
    plat::Application::processMessages();
}

void TdmGeraBimestral::ALTERA_COMPONENTE(const QString &PROPRIEDADE, const plat::Variant &valor)
{
    if (PROPRIEDADE == QLatin1String("TEXTO"))
        t().defineTextoGerando(valor.toString());
    else if (PROPRIEDADE == QLatin1String("MOSTRAR"))
        t().mostraTextoGerando(valor.toBool());
}

void TdmGeraBimestral::ATUALIZA_GAUGE(ITelaGeracao::Medidor g, int posicao, int maximo, bool passo)
{
    if (passo) {
        t().definePosicao(g, t().posicao(g) + 1);
        return;
    }
    if (posicao != -99)
        t().definePosicao(g, posicao);
    if (maximo != -99)
        t().defineMaximo(g, maximo);
}

void TdmGeraBimestral::PREPARA_DADOS()
{
    CRIA_ESTRUTURAS();
    CARREGA_DADOS();
    ATUALIZA_GAUGE(ITelaGeracao::Medidor::Todos, -99, -99, true);
}

void TdmGeraBimestral::CRIA_ESTRUTURAS()
{
    CRIA_ESTRUTURA_RECEITA();
    CRIA_ESTRUTURA_DESPESA();
    CRIA_ESTRUTURA_RAP_CANCELADOS();
    CRIA_ESTRUTURA_RAP_NAO_CUMPRIDO();
    CRIA_ESTRUTURA_DISP_CAIXA();
    CRIA_ESTRUTURA_FONTE_CONSORCIO();
    CRIA_ESTRUTURA_RAP_INSCRITOS();
    CRIA_ESTRUTURA_RAP_PAGOS();
    CRIA_ESTRUTURA_RAP_CANCEL_PRES();
}

void TdmGeraBimestral::CARREGA_DADOS()
{
    struct Carregador
    {
        const char *nome;
        void (TdmGeraBimestral::*carrega)();
    };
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
        (this->*c.carrega)();
        m_tempos.carregadores.emplace_back(QString::fromLatin1(c.nome), relogio.elapsed());
    }
}

std::vector<TdmGeraBimestral::GrupoDespesa> TdmGeraBimestral::gruposDespesa() const
{
    // '#' stands for the first digit of the source code (any, or "1" where
    // the entity reports the current exercise's sources only).
    struct Grupo
    {
        int tipo;
        const char16_t *titulo;
        const char *ate2021;
        const char *desde2022;
        bool soSextoBimestre;
    };
    static const Grupo grupos[] = {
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
    const bool novo = ANO_EXERCICIO > 2021;
    const bool sexto = sextoBimestre();
    std::vector<GrupoDespesa> g;
    for (const Grupo &x : grupos) {
        if (x.soSextoBimestre && !sexto)
            continue;
        g.push_back(
            {x.tipo,
             QStringLiteral("Previsão e Execução das Despesas Orçamentárias_") +
                 QString::fromUtf16(x.titulo),
             QString::fromLatin1(novo ? x.desde2022 : x.ate2021).replace(QLatin1Char('#'), P())});
    }
    return g;
}

void TdmGeraBimestral::GERA_ARQUIVOS()
{
    using M = ITelaGeracao::Medidor;

    const QString tituloReceita = QStringLiteral("Previsão e Execução das Receitas Orçamentárias ");
    ATUALIZA_ESTATUS(tituloReceita, QStringLiteral("2"));
    ATUALIZA_GAUGE(M::Parte, 0, 1, false);
    GERA_ARQUIVO_RECEITA();
    ATUALIZA_GAUGE(M::Parte, -99, -99, true);
    ATUALIZA_GAUGE(M::Todos, -99, -99, true);
    ATUALIZA_ESTATUS(tituloReceita, QStringLiteral("1"));

    if (QString::number(ANO_EXERCICIO) == QLatin1String("0")) {
        if (!dm->qrCliente.active())
            dm->qrCliente.open();
        dm->qrCliente.first();
        ANO_EXERCICIO = dm->qrCliente.fieldByName(QStringLiteral("mexer"))->asInteger();
    }
    ATUALIZA_GAUGE(M::Parte, 0, 8, false);
    for (const GrupoDespesa &g : gruposDespesa()) {
        GERA_DESPESA_SUBFUNCOES(g.tipo, g.filtro, g.titulo);
        ATUALIZA_GAUGE(M::Parte, -99, -99, true);
    }

    struct Tabela
    {
        const char16_t *status;
        void (TdmGeraBimestral::*gera)();
    };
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
        ATUALIZA_ESTATUS(status, QStringLiteral("2"));
        ATUALIZA_GAUGE(M::Parte, 0, 1, false);
        (this->*tb.gera)();
        ATUALIZA_GAUGE(M::Parte, -99, -99, true);
        ATUALIZA_GAUGE(M::Todos, -99, -99, true);
        ATUALIZA_ESTATUS(status, QStringLiteral("1"));
    }
}
