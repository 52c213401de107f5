#pragma once

#include <QStringList>

namespace rv {

class ImageList;

// Every key a document entry can name for its icon: each of the extensions "pdf", "xml",
// "mol", "xpt", "oth" with each of "current", "current - appended", "deleted",
// "replaced", "modified", "modified - appended".
QStringList documentImageKeys();

// The icons of the list's views and toolbar: "list", "tree", "save", "print", "view",
// "di", "da", "rv", "fe", "fc", "title", "filesize", then every document key.
void fillImageList3(ImageList& images);

// The icons handed to the print dialog: "title", "filesize" (the first two, for its column
// headers), "net", "view", then every document key.
void fillImageList1(ImageList& images);

// The icons of the search dialogs' module toolbar: "check" and "uncheck".
void fillSearchImages(ImageList& images);

} // namespace rv
