/*
 * Hands the process entry point to wxWidgets, with ExtractorApp as the application object.
 */
#include "ui/gtk/extractor_app.h"

wxIMPLEMENT_APP(vocabulor::ExtractorApp);
