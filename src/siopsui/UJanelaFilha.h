#pragma once

// What the main window asks of a task window before it closes or replaces
// it: whether the user would lose edits, how to keep them, whether a long
// task is under way (the window cannot go while it runs) and whether the
// window lets the user go.
class IJanelaFilha
{
public:
    virtual ~IJanelaFilha() = default;

    virtual bool AlteracoesPendentes() const = 0;
    // Saves the pending edits; false when they could not be saved (the
    // window has told the user why and stays open).
    virtual bool GravaAlteracoes() = 0;
    virtual bool EmExecucao() const { return false; }
    // Whether the window may go now, edits aside; when not, it has told the
    // user why. Not asked when the program itself is closing.
    virtual bool PodeFechar() { return true; }
};
