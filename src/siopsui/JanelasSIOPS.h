#pragma once

// Windows of the SIOPS files. Each window keeps its own unit; this header
// only gathers what the main window needs to open them.
