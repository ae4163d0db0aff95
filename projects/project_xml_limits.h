// The bounds "project.xml" keeps, checked on its text before the toolkit
// builds a tree of it: that tree is built and freed recursively, and its
// text and children are grown piece by piece, so a hostile file (elements
// nested 150,000 deep, a 1 MB name, 200,000 sheets) would crash the list
// or hold it for many seconds and gigabytes. The check reads the text
// once, in constant stack, and stops at the first bound passed.
#pragma once

#include <string>

// Nesting deeper than any project.xml (Project, Documents, Folder, File)
// by far; the same bound as the project-link reader's.
const int PROJECT_XML_MAX_DEPTH = 64;
// One text or attribute value: every field of the format holds at most
// 2,048 bytes, which escaping makes at most six times longer.
const long long PROJECT_XML_MAX_VALUE_BYTES = 16 * 1024;
// Elements in the whole file: far beyond a real project's volumes and
// sheets, while a file at the bound costs well under a gigabyte to read
// (each sheet becomes a record of some 3 KB). It bounds the children of
// one element too: the sheets of a volume are numbered on past 9,999.
const int PROJECT_XML_MAX_ELEMENTS = 100000;
// Volumes and sheets of one project together, each one element of its
// project.xml: the bound above less room for the description's own
// elements (27 at most). The store adds none past it, so that every
// project it writes opens again.
const int PROJECT_MAX_DOCUMENTS = PROJECT_XML_MAX_ELEMENTS - 100;

// 1 when the text keeps every bound above; 0 at the first one it passes.
// Text that is not well-formed passes (the parser refuses it itself).
int project_xml_within_limits(const std::string& bytes);
