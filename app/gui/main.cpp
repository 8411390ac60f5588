/*
 * Starts the toolkit with ExtractorApp as the application object.
 */
#include "app/gui/extractor_app.h"

wxIMPLEMENT_APP(vocabulor::ExtractorApp);
