/*
 * systemlogger: writes a host's events into the Windows Application event log.
 *
 * The whole interface is this header: nine functions, exported by their undecorated names, and
 * the result codes they return. Text is NUL-terminated UTF-16 (SL_CHAR). Every function may be
 * called from any thread at any time while the library is loaded; no exception ever leaves one.
 *
 * Calling convention: SL_CALL, which is __stdcall (WINAPI), the convention of the Windows C API,
 * on both architectures; on x86_64 it is the one convention there is. A host that resolves the
 * functions with GetProcAddress casts to the SL_PFN_ pointer types below, which carry it too.
 *
 * Typical use:
 *     Initialize(L"host.exe -sourcename Demo -numcategories 42");
 *     const SL_CHAR* args[] = { L"C:\\data\\q1.rpt" };
 *     Log(0, 1, 33003, 1, args);            // "Unable to open file %1."
 *     Terminate();
 */
#ifndef SYSTEMLOGGER_H
#define SYSTEMLOGGER_H

#include <stddef.h> /* wchar_t, in C */
#include <stdint.h>

#ifdef _WIN32
typedef wchar_t SL_CHAR;
#  define SL_CALL __stdcall
#  ifdef SYSTEMLOGGER_BUILD
#    define SL_API __declspec(dllexport)
#  else
#    define SL_API __declspec(dllimport)
#  endif
#else
typedef char16_t SL_CHAR;
#  define SL_CALL
#  define SL_API
#endif

#ifdef __cplusplus
extern "C" {
#endif

/*
 * Result codes, each with its name, value and meaning; 101 is not used. SL_RESULT_CODES(X) calls
 * X(name, value, meaning) once per code, in this order: the constants below are made from it, and
 * so can a host's table of names, as the tests' is.
 */
#define SL_RESULT_CODES(X)                                                                          \
    X(SL_OK, 0, "done")                                                                             \
    X(SL_FAILED, 100, "out of memory, a platform call failed, or an argument is unusable")          \
    X(SL_NOT_INITIALIZED, 102, "the library is not started")                                        \
    X(SL_UNKNOWN_PARAM, 103, "no parameter of that name")                                           \
    X(SL_EMPTY_VALUE, 104, "the source name of a first start, or the value given to SetParam, is empty") \
    X(SL_NO_VALUE, 105, "the parameter holds no value")

#define SL_RESULT_CONSTANT(name, value, meaning) name = value,
enum { SL_RESULT_CODES(SL_RESULT_CONSTANT) };
#undef SL_RESULT_CONSTANT

/*
 * Initialize: starts the library, or, when it is already started, counts one more start.
 * The first start reads parameterLine (host.exe -sourcename <name> -numcategories <n>; see the
 * README for its syntax), registers the event source "Orvanta_<name>" under HKEY_LOCAL_MACHINE
 * and opens it. Without -sourcename the program name's base name is the name. A nested start
 * reads nothing (parameterLine may then be NULL) and changes nothing but the count.
 * Returns SL_OK; SL_EMPTY_VALUE when the name would be empty (also for a NULL line at a first
 * start); SL_FAILED when the name holds a backslash (it would name another registry key than its
 * own: nothing is registered or opened), when the event source cannot be opened, or when memory
 * runs out. After a failed start the library stays stopped and needs no Terminate; a category
 * count its line gave stays stored.
 */
SL_API int32_t SL_CALL Initialize(const SL_CHAR* parameterLine);

/*
 * Terminate: undoes one successful Initialize. The last one releases the source name and closes
 * the event source; the registration stays in the registry, the category count stays stored.
 * Returns SL_OK, also when the library is not started; SL_FAILED when closing the event source
 * failed (the library is stopped all the same).
 */
SL_API int32_t SL_CALL Terminate(void);

/*
 * Log: writes one event-log record: the event type from severity (0 error, 1 audit success,
 * 2 warning, 3 information), category (its low 16 bits), eventId (all 32 bits) and the
 * numParameters insertion strings of paramArray (%1 is the first), with no user and no data.
 * An insertion string holding '%' followed by a digit is written as a copy with a blank between
 * them, so that it is not read as a marker; the host's strings and array are only read.
 * Returns SL_OK when written; SL_NOT_INITIALIZED when not started; SL_FAILED for a severity
 * outside 0 to 3, more than 65535 strings, a NULL paramArray with a nonzero count, a NULL string
 * among the first numParameters, lack of memory, or when the event log refused the record.
 * On every answer but SL_OK nothing is written.
 */
SL_API int32_t SL_CALL Log(int32_t severity, int32_t category, int32_t eventId, uint32_t numParameters,
                           const SL_CHAR* const* paramArray);

/* Trace: does nothing and returns SL_OK, in every state. */
SL_API int32_t SL_CALL Trace(void);

/*
 * GetParamList: stores in *list a new string naming the parameters, "sourcename,numcategories".
 * Works in every state. Release the string with FreeString.
 * Returns SL_OK; SL_FAILED when list is NULL (nothing written) or memory runs out (*list NULL).
 */
SL_API int32_t SL_CALL GetParamList(SL_CHAR** list);

/*
 * GetParam: stores in *value a new string holding the parameter's value: "sourcename", the bare
 * source name (without "Orvanta_"), or "numcategories", the count in decimal. Names are matched
 * exactly, case included. *value is set to NULL first; release a returned string with FreeString.
 * Returns SL_OK; SL_NOT_INITIALIZED when not started; SL_UNKNOWN_PARAM for any other name or
 * NULL; SL_NO_VALUE when no name is stored or the count is 0; SL_FAILED when value is NULL
 * (nothing written) or memory runs out.
 */
SL_API int32_t SL_CALL GetParam(const SL_CHAR* name, SL_CHAR** value);

/*
 * SetParam: changes a stored parameter. The registry and the open event source are not touched:
 * events keep going to the source registered at start, and a new count is registered at the next
 * first start. "numcategories" takes a decimal number from 0 to 2147483647 without sign or blanks.
 * Returns SL_OK when stored; SL_NOT_INITIALIZED when not started; SL_UNKNOWN_PARAM for any other
 * name or NULL; SL_EMPTY_VALUE for a NULL or empty value; SL_FAILED for a count that does not
 * convert or when memory runs out. On every answer but SL_OK the stored value is unchanged.
 */
SL_API int32_t SL_CALL SetParam(const SL_CHAR* name, const SL_CHAR* value);

/*
 * FreeString: releases a string returned by GetParamList or GetParam, in any state, also after
 * Terminate. Pass nothing else. Returns SL_OK; SL_FAILED for NULL.
 */
SL_API int32_t SL_CALL FreeString(SL_CHAR* string);

/* GetDLLVersion: the version of this interface, 1. Not a result code. */
SL_API int32_t SL_CALL GetDLLVersion(void);

/* The functions' pointer types, for a host that resolves them with GetProcAddress. */
typedef int32_t (SL_CALL *SL_PFN_Initialize)(const SL_CHAR* parameterLine);
typedef int32_t (SL_CALL *SL_PFN_Terminate)(void);
typedef int32_t (SL_CALL *SL_PFN_Log)(int32_t severity, int32_t category, int32_t eventId, uint32_t numParameters,
                                      const SL_CHAR* const* paramArray);
typedef int32_t (SL_CALL *SL_PFN_Trace)(void);
typedef int32_t (SL_CALL *SL_PFN_GetParamList)(SL_CHAR** list);
typedef int32_t (SL_CALL *SL_PFN_GetParam)(const SL_CHAR* name, SL_CHAR** value);
typedef int32_t (SL_CALL *SL_PFN_SetParam)(const SL_CHAR* name, const SL_CHAR* value);
typedef int32_t (SL_CALL *SL_PFN_FreeString)(SL_CHAR* string);
typedef int32_t (SL_CALL *SL_PFN_GetDLLVersion)(void);

#ifdef __cplusplus
}
#endif

#endif /* SYSTEMLOGGER_H */
