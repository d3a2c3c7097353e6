/*
 * Supplies the document base's run-time class, constructor and destructor.
 */
#include "VLBaseDoc.h"

IMPLEMENT_DYNCREATE(CVLBaseDoc, CDocument)

CVLBaseDoc::CVLBaseDoc() = default;

CVLBaseDoc::~CVLBaseDoc() = default;
