#pragma once

// Resource ids of the Windows build. Plain macros, because the resource
// compiler reads this file too; app/win/resource_ids_check.cpp holds each
// control id equal to the shared ControlId.

#define IDD_MAIN_DIALOG 102
#define IDI_APP_ICON 128

#define IDC_SOURCE_BROWSE 1003
#define IDC_OUTPUT_BROWSE 1005
#define IDC_MIN_EDIT 1017
#define IDC_MIN_SPIN 1018
#define IDC_MAX_EDIT 1019
#define IDC_MAX_SPIN 1020
#define IDC_BREAK_APOSTROPHE 1021
#define IDC_BREAK_HYPHEN 1022
#define IDC_STOP_INTERNAL 1024
#define IDC_STOP_EXTERNAL 1025
#define IDC_WORD_SIZE 1026
#define IDC_WORD_COUNT 1027
#define IDC_METHOD_UNCONCERN 1028
#define IDC_METHOD_RIGOROUSLY 1029
#define IDC_SOURCE_PATH 1030
#define IDC_OUTPUT_PATH 1031
#define IDC_STOP_LIST_PATH 1032
#define IDC_STOP_LIST_BROWSE 1033
#define IDC_PROGRESS 1034
#define IDC_GO 1035
#define IDC_STATUS_LINE 1036
#define IDC_CASE_INSENSITIVE 1037
#define IDC_BREAK_UNDERSCORE 1038
#define IDC_METHOD_STRONG 1039
#define IDC_STOP_NONE 1040
#define IDC_OPEN_LIST 1041
#define IDC_ENCODING_AUTO 1042
#define IDC_ENCODING_UTF8 1043
#define IDC_ENCODING_UTF16 1044
#define IDC_ENCODING_WINDOWS1252 1045
#define IDC_ENCODING_ASCII 1046
