#pragma once

// A catalogue writer context that writes nothing: it records every call and
// answers the probes from a table, so that a section's blocks can be checked
// (which block runs, its rows, their order) without a database.

#include "CatalogoFontes.h"

#include <QMap>
#include <QString>
#include <QStringList>

#include <stdexcept>
#include <vector>

// The writer's name, for failure messages.
inline const char *nomeDoGravador(catalogo::Gravador g)
{
    switch (g) {
    case catalogo::Gravador::GravaFoninduso:
        return "GravaFoninduso";
    case catalogo::Gravador::GravaFongrupo:
        return "GravaFongrupo";
    case catalogo::Gravador::GravaFoncodigo:
        return "GravaFoncodigo";
    case catalogo::Gravador::GravaFonro:
        return "GravaFonro";
    case catalogo::Gravador::GravaVincodigo:
        return "GravaVincodigo";
    case catalogo::Gravador::GravaVinculo:
        return "GravaVinculo";
    case catalogo::Gravador::GravaFonteStn:
        return "GravaFonteStn";
    }
    return "?";
}

struct ChamadaGravada
{
    catalogo::Gravador gravador;
    QString a, b, c, d, e; // without the mark of a plain text
    int passo; // index in ExecucaoGravada::passos of the step it was written in (-1: none)
    unsigned simples = 0; // bit i: argument i (a = 0) is a plain text (catalogo::textoSimples)

    bool simplesEm(int argumento) const { return simples & (1u << argumento); }
};

class ExecucaoGravada : public catalogo::Execucao
{
public:
    ExecucaoGravada(const QString &uf, int exercicio)
        : m_uf(uf)
        , m_exercicio(exercicio)
    {}

    // Probe answers by statement text; a statement not listed finds nothing.
    QMap<QString, bool> existe;
    QMap<QString, int> contagens;
    QMap<QString, int> numeroLinhas;

    std::vector<ChamadaGravada> chamadas;
    QStringList sondas;     // every probe statement, in order
    QStringList executados; // every executed statement, in order
    QStringList passos;     // every step statement, in order
    QStringList informacoes;
    QStringList avisos;
    // Group normalisations: the statement, the digits and how many steps
    // were opened before it.
    struct Normalizacao
    {
        QString sql;
        int digitos;
        int passosAntes;
    };
    std::vector<Normalizacao> normalizacoes;
    int blocos = 0;

    int exercicio() const override { return m_exercicio; }
    const QString &uf() const override { return m_uf; }
    QString filtro(const QString &) const override { return {}; }

    void bloco(const std::function<void()> &corpo) override
    {
        ++blocos;
        corpo();
    }
    void secaoComTratamento(const QString &, const std::function<void()> &corpo) override
    {
        corpo();
    }
    bool existeLinha(const QString &sql) override
    {
        sondas << sql;
        return existe.value(sql, false);
    }
    int contagem(const QString &sql, const QString &) override
    {
        sondas << sql;
        return contagens.value(sql, 0);
    }
    int linhas(const QString &sql) override
    {
        sondas << sql;
        return numeroLinhas.value(sql, 0);
    }
    void executa(const QString &sql) override { executados << sql; }
    bool executaIgnorandoFalha(const QString &sql) override
    {
        executados << sql;
        return true;
    }
    void passo(const QString &sql, const QString &, catalogo::Conjunto) override { passos << sql; }
    void fechaPasso() override {}
    void grava(catalogo::Gravador g, const catalogo::Linha &l) override
    {
        QString args[5];
        unsigned simples = 0;
        const char *const texto[5] = {l.a, l.b, l.c, l.d, l.e};
        for (int i = 0; i < 5; ++i) {
            args[i] = QString::fromUtf8(texto[i]);
            if (catalogo::ehTextoSimples(args[i]))
                simples |= 1u << i;
            args[i] = catalogo::semMarca(args[i]);
        }
        chamadas.push_back(
            {g, args[0], args[1], args[2], args[3], args[4], int(passos.size()) - 1, simples});
    }
    using catalogo::Execucao::grava;
    void informa(const QString &texto) override { informacoes << texto; }
    void avisa(const QString &texto) override { avisos << texto; }
    void normalizaGrupos(const QString &sql, int digitos) override
    {
        normalizacoes.push_back({sql, digitos, int(passos.size())});
    }

    plat::ClientDataSet &cdsaux() override { throw std::logic_error("cdsaux sem base"); }
    plat::ClientDataSet &cdsverifica() override { throw std::logic_error("cdsverifica sem base"); }
    plat::SqlQuery &qrx() override { throw std::logic_error("qrx sem base"); }

    // The calls of one writer, in order.
    std::vector<ChamadaGravada> de(catalogo::Gravador g) const
    {
        std::vector<ChamadaGravada> r;
        for (const auto &c : chamadas)
            if (c.gravador == g)
                r.push_back(c);
        return r;
    }

    // The keys (first argument) of one writer's calls, in order.
    QStringList chaves(catalogo::Gravador g) const
    {
        QStringList r;
        for (const auto &c : de(g))
            r << c.a;
        return r;
    }

private:
    QString m_uf;
    int m_exercicio;
};
