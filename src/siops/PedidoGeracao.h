#pragma once

#include <QChar>
#include <QDate>
#include <QString>

#include <vector>

// One bimester of an exercise, as the user picks it: its number (1 to 6)
// and year give its period and the prefix of its files' names. Whether it is
// the 6th, which adds the next exercise's budget and the payables still due,
// is asked here and nowhere else.
class Bimestre
{
public:
    Bimestre() = default;
    Bimestre(int numero, int ano)
        : m_numero(numero)
        , m_ano(ano)
    {}
    // The item of the windows' bimester list (ListaBimestres): 0 is the 1st.
    static Bimestre DaLista(int indice, int ano) { return Bimestre(indice + 1, ano); }

    int numero() const { return m_numero; }
    int ano() const { return m_ano; }
    bool sexto() const { return m_numero == 6; }

    // The period: 1 January to the last day of the bimester's second month.
    QDate inicio() const { return QDate(m_ano, 1, 1); }
    QDate fim() const;

    // What every file name of the bimester starts with after the folder:
    // "3º_Bimestre_".
    QString prefixoArquivos() const;

    bool operator==(const Bimestre &) const = default;

private:
    int m_numero = 0;
    int m_ano = 0;
};

// A date as the literal the statements take, quotes included: '31.12.2025'.
// Written from the date's numbers, whatever the user's date format.
QString DataSql(const QDate &data);

// What a generation run needs of the exercise besides its year, copied from
// the program's state on the main thread when the run is asked for: the run
// reads nothing else of the program while it works on its own thread.
struct ExercicioGeracao
{
    bool existeBaseSeguinte = false; // the next exercise's database opens
    QString filtroCodreUf;           // leaves out the state's deduction codes (alias R = RECDIS)
    bool saepc = false;              // GO's court system
    bool audesp = false;             // SP's court system
    QString pastaCatalogos;          // the table-definition folder of the SIOPS catalogues

    // The program's exercise context as it stands. Main thread only.
    static ExercicioGeracao DoPrograma();
};

// One generation run as the window asks for it: the bimester, where the
// files go, how amounts and dates are written, and the exercise.
struct PedidoGeracao
{
    Bimestre bimestre; // of the exercise: its year is the exercise's
    int ano() const { return bimestre.ano(); }

    // The files' path prefix: the folder (with its closing "/") and the
    // start of the names, as the user typed it.
    QString caminho;
    QChar separadorDecimal = QLatin1Char(',');
    QString formatoData; // the status rows' "Data" (a Qt date pattern)
    ExercicioGeracao exercicio;

    // A run of the bimester with the program's exercise context and the
    // user's number and date formats as they stand. Main thread only.
    static PedidoGeracao DoPrograma(const Bimestre &bimestre, const QString &caminho);
};

// The exercise year of the program's context; read from the entity row when
// no context was read yet. Main thread only.
int AnoExercicio();

// How a run ended when it did not write every file, and what the user reads
// about it.
struct FalhaGeracao
{
    enum Tipo {
        Nenhuma,      // every file written
        Interrompida, // given up (by the user, or by someone who has told why)
        Conexao,      // the database server did not answer or the link broke
        Outra,        // any other error: `texto` is its own text
    };
    Tipo tipo = Nenhuma;
    QString texto;
};

// What a run did: each status row it showed with the file it wrote there,
// where its time went, and how it ended.
struct ResultadoGeracao
{
    struct Arquivo
    {
        QString status;  // the status row's text
        QString caminho; // the file written (empty while not written)
        int imagem = 2;  // the row's state: 1 written, 2 being written
    };
    std::vector<Arquivo> arquivos;

    // Where the run spent its time: loading the figures (the database's
    // statements and the rows they return) and writing the files.
    struct Tempos
    {
        qint64 cargaMs = 0;
        qint64 arquivosMs = 0;
        // Each loader's share of cargaMs, in the order they ran.
        std::vector<std::pair<QString, qint64>> carregadores;
    };
    Tempos tempos;

    FalhaGeracao falha;
    bool ok() const { return falha.tipo == FalhaGeracao::Nenhuma; }
};
