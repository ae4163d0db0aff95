// The program's title texts and the labels of the two project-description
// choices. Each function returns a static buffer that its next call
// overwrites (GUI thread only).
#pragma once

// "Kendavor Organizer" with the organizer flag, else "Kendavor Estimator";
// with a text, the edition name, " - " and the text (256 bytes at most).
const char* app_title(int organizer, const char* text);

// The date label of choice 1..6; "Bid Date" for 0 and any other value.
const char* date_description_name(int choice);

// The document label of choice 1..6; "Project" for 0 and any other value.
const char* document_description_name(int choice);
