// The item library's verbs of the stand-in server. Everything they serve
// is kept in the store's files under the keys below, which tests fill
// (kdserver_put_file) and read back; each key ends with the user id the
// request acts for.
//
//   "lib_uses/%d"       the flat tag reply of read=lib_uses
//   "library/%d"        a user's gzip library (read and write=user_gz_library;
//                       read answers HTTP 404 for a user who never saved one)
//   "lib_subst/%d"      write=get_lib_subst's file
//   "account_labor/%d"  read=account_labor's file
//   "account_hides/%d"  read=account_hides's file
//   "labor_unit/%d/CODE" the company labour unit of an item number (text)
#pragma once

#include "tools/server/kdserver_verbs.h"

void kdserver_verb_lib_uses(kdserver_store* store, const kdserver_call& call, kdserver_reply* reply);
void kdserver_verb_pull_library(kdserver_store* store, const kdserver_call& call,
                                kdserver_reply* reply);
void kdserver_verb_push_library(kdserver_store* store, const kdserver_call& call,
                                kdserver_reply* reply);
void kdserver_verb_lib_subst(kdserver_store* store, const kdserver_call& call, kdserver_reply* reply);
void kdserver_verb_account_labor(kdserver_store* store, const kdserver_call& call,
                                 kdserver_reply* reply);
void kdserver_verb_account_hides(kdserver_store* store, const kdserver_call& call,
                                 kdserver_reply* reply);
void kdserver_verb_get_labor_unit(kdserver_store* store, const kdserver_call& call,
                                  kdserver_reply* reply);
void kdserver_verb_set_labor_unit(kdserver_store* store, const kdserver_call& call,
                                  kdserver_reply* reply);
