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
// Child elements of one element: sheets of a volume are numbered with
// four digits (member names "%s_%04d"), so a volume has at most 9,999.
const int PROJECT_XML_MAX_CHILDREN = 9999;
// Elements in the whole file: far beyond a real project's volumes and
// sheets.
const int PROJECT_XML_MAX_ELEMENTS = 100000;

// 1 when the text keeps every bound above; 0 at the first one it passes.
// Text that is not well-formed passes (the parser refuses it itself).
int project_xml_within_limits(const std::string& bytes);
