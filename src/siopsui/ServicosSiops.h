#pragma once

#include "UTelaGeracao.h"

#include <QString>

#include <functional>

class QWidget;

// The relationship editor's three pages, as the main window's menu opens them.
enum class PaginaRelacionamento { Receita, Despesa, Deducao };

// What the program gives the main window: the windows and modules of other
// units that its menu and its generation window use, made in main.cpp (the
// Registra... functions fill their parts in). An empty member leaves its menu
// entry disabled, or the generation window without reports.
struct ServicosSiops
{
    // The report module of the generation window's reports after the files.
    FabricaRelatorioGeracao fabricaRelatorio;
    // "Relatório".
    std::function<void(QWidget *parent)> abreRelatorio;
    // The funding-source relationship window, opened as a task of the main window.
    std::function<QWidget *()> criaRelacionarFONTESTN;
    // The relationship editor of the three relationship entries.
    std::function<void(QWidget *parent, const QString &titulo, PaginaRelacionamento pagina,
                       bool botoesVisiveis)>
        abreRelacionar;
    // The two parameter windows of the menu.
    std::function<void(QWidget *parent)> abreConfiguracoesArquivos;
    std::function<void(QWidget *parent)> abreParametrosModulo;
    // Writes the built-in funding-source catalogues into the exercise's
    // database; false when a failure was shown.
    std::function<bool()> atualizaFontes;
};
