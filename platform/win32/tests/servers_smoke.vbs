' The servers as a reporting application meets them: created by ProgID,
' driven late-bound from VBScript.  Every call is checked here, because
' cscript reports nothing when a script resumes after an error; the last
' line says whether everything held.
'
'   cscript //nologo servers_smoke.vbs <error-log path>
Option Explicit

Dim failures, checks
failures = 0
checks = 0

Sub Check(condition, what)
    checks = checks + 1
    If condition Then
        WScript.Echo "ok     " & what
    Else
        WScript.Echo "FAILED " & what
        failures = failures + 1
    End If
End Sub

' The error a call left, as "number (description)", then cleared.
Function TakeError()
    TakeError = "0x" & Hex(Err.Number) & " (" & Err.Description & ")"
    Err.Clear
End Function

' VBScript names the dispatch failures with its own numbers: 449 for a
' missing argument, 450 for a wrong argument count, 438 for an unknown
' member.
Function IsArgumentCountError(number)
    IsArgumentCountError = (number = 449 Or number = 450 Or number = &H8002000F Or number = &H8002000E)
End Function
Function IsUnknownMemberError(number)
    IsUnknownMemberError = (number = 438 Or number = &H80020006)
End Function

Dim logPath, fso, shell, computer
If WScript.Arguments.Count < 1 Then
    WScript.Echo "usage: cscript //nologo servers_smoke.vbs <error-log path>"
    WScript.Quit 2
End If
logPath = WScript.Arguments(0)
Set fso = CreateObject("Scripting.FileSystemObject")
Set shell = CreateObject("WScript.Shell")
' Wine's expansion keeps the terminating zero in the text.
computer = Replace(shell.ExpandEnvironmentStrings("%COMPUTERNAME%"), Chr(0), "")
If fso.FileExists(logPath) Then fso.DeleteFile logPath

On Error Resume Next

' ---- Corvane ----
Dim corvane, again
Set corvane = CreateObject("Corvane.MirelInfo")
Check Err.Number = 0 And IsObject(corvane), "CreateObject(""Corvane.MirelInfo"") " & TakeError()
Set again = CreateObject("Corvane.MirelInfo.1")
Check Err.Number = 0 And IsObject(again), "CreateObject(""Corvane.MirelInfo.1"") " & TakeError()
Set again = Nothing

corvane.ErrorLogFileName = logPath
Check Err.Number = 0, "ErrorLogFileName = <log> " & TakeError()
corvane.bstrInteractive = "N"
Check Err.Number = 0, "bstrInteractive = ""N"" " & TakeError()
corvane.IsMDB = 1
Check Err.Number = 0, "IsMDB = 1 " & TakeError()

Dim osName
osName = corvane.GetOS(computer)
Check Err.Number = 0 And Len(osName) > 0, "GetOS(""" & computer & """) = """ & osName & """ " & TakeError()
osName = corvane.GetOS("NOSUCHHOST")
Check Err.Number = 0 And osName = "Unknown", "GetOS(""NOSUCHHOST"") = """ & osName & """ " & TakeError()

Dim nbComputer, nbDomain, nbError, code
code = corvane.GetNETBIOSName(computer, "", "", 0, nbComputer, nbDomain, nbError)
Check Err.Number = 0 And code = 0 And UCase(nbComputer) = UCase(computer) And Len(nbDomain) > 0, _
      "GetNETBIOSName(""" & computer & """) = " & code & ", """ & nbComputer & """, """ & nbDomain & """ " & TakeError()

osName = corvane.GetOS()
Check IsArgumentCountError(Err.Number), "GetOS() without its argument is refused: " & TakeError()
corvane.NoSuchMember 1
Check IsUnknownMemberError(Err.Number), "an unknown member is refused: " & TakeError()

' A report of a type Corvane does not know runs nothing but still ends
' with its status row: the progress dialog runs its collection thread, and
' the row that cannot be stored (no report database here) is logged.
corvane.GetDomainDetails "WORKGROUP", "", "", "NoSuchReport", fso.BuildPath(fso.GetParentFolderName(logPath), "none.mdb"), 0, ""
Check Err.Number = 0, "GetDomainDetails with an unknown report type returns S_OK " & TakeError()
Dim logText
logText = ""
If fso.FileExists(logPath) Then logText = fso.OpenTextFile(logPath).ReadAll()
Check InStr(logText, "Corvane network inventory - error log") > 0, "the error log has its header"
Check InStr(logText, "-MyDatabase-Open") > 0, "the error log names the status row's failed open (MyDatabase, step Open)"
Set corvane = Nothing

' ---- Pellmoor ----
Dim pellmoor, count, names, ok
Set pellmoor = CreateObject("Pellmoor.ScanProfileHelper")
Check Err.Number = 0 And IsObject(pellmoor), "CreateObject(""Pellmoor.ScanProfileHelper"") " & TakeError()

pellmoor.ErrorLogFileName = "C:\pellmoor.log"
Check Err.Number = 0 And pellmoor.ErrorLogFileName = "C:\pellmoor.log", "ErrorLogFileName reads back " & TakeError()

count = -1
ok = pellmoor.GetDomainList(names, count)
If Err.Number = 0 Then
    Check ok And count >= 0, "GetDomainList: " & count & " domains"
    If count > 0 Then Check IsArray(names) And UBound(names) = count - 1, "GetDomainList: the names array holds the count"
Else
    ' Without a browser (Wine has none) the list fails with the browser's
    ' status in Pellmoor's form (0x8004xxxx), count 0, and error
    ' information only when the system has a text for the status.
    Dim pellmoorForm
    pellmoorForm = ((Err.Number And &HFFFF0000) = &H80040000)
    Check pellmoorForm And count = 0 And (Len(Err.Description) = 0 Or Err.Source = "Pellmoor.ScanProfileHelper.1"), _
          "GetDomainList fails with the browser's status and count 0: " & TakeError()
End If
Err.Clear

count = -1
ok = pellmoor.GetComputerList("WORKGROUP", count, names, &H80000000)
Check Err.Number = &H80070057 And Err.Description = "Invalid OS type filter." And Err.Source = "Pellmoor.ScanProfileHelper.1", _
      "GetComputerList with the reserved filter bit is refused: " & TakeError()
Set pellmoor = Nothing

' ---- Brindle, over the system's own Task Scheduler ----
Dim scheduler, tasks, taskCount, job, schedule, permissionCount, permissions, deleted
Set scheduler = CreateObject("Brindle.JobScheduler")
Check Err.Number = 0 And IsObject(scheduler), "CreateObject(""Brindle.JobScheduler"") " & TakeError()
tasks = scheduler.GetTasks(taskCount)
Check Err.Number = 0 And taskCount = 0, "GetTasks lists the empty Tasks folder: " & taskCount & " " & TakeError()
scheduler.AddTaskEx "BrindleSmoke", "C:\windows\notepad.exe", "", "SYSTEM", "", 1, "10:30", "3/5/2012"
Check Err.Number = 0, "AddTaskEx makes a weekly task " & TakeError()
tasks = scheduler.GetTasks(taskCount)
Check Err.Number = 0 And taskCount = 1, "GetTasks lists it: " & taskCount & " " & TakeError()
If taskCount = 1 Then Check tasks(0) = "BrindleSmoke.job", "the task's job file: " & tasks(0)
Set job = scheduler.EditTask("BrindleSmoke")
Check Err.Number = 0 And IsObject(job), "EditTask opens it " & TakeError()
Check job.ApplicationName = "C:\windows\notepad.exe", "ApplicationName reads back " & TakeError()
Check job.Status = "SCHED_S_TASK_HAS_NOT_RUN", "Status of a task that never ran " & TakeError()
Set schedule = job.EditSchedule(1)
Check Err.Number = 0 And schedule.StartTime = "10:30 AM" And schedule.StartDate = "3/5/2012" And schedule.ScheduleType = 1, _
      "the weekly schedule reads back " & TakeError()
permissions = job.GetPermissions(permissionCount)
Check Err.Number = 0 And permissionCount >= 1, "GetPermissions reads the job file's access list " & TakeError()
Set schedule = Nothing
Set job = Nothing
deleted = scheduler.DeleteTask("BrindleSmoke")
Check Err.Number = 0 And deleted = 1, "DeleteTask removes it " & TakeError()
deleted = scheduler.DeleteTask("BrindleSmoke")
Check Err.Number = &H80070002 And Err.Source = "Brindle.JobScheduler.1", "DeleteTask of a missing task fails " & TakeError()
Err.Clear
Set scheduler = Nothing

On Error GoTo 0
WScript.Echo checks & " checks, " & failures & " failed"
If failures = 0 Then
    WScript.Echo "SMOKE TEST PASSED"
Else
    WScript.Echo "SMOKE TEST FAILED"
    WScript.Quit 1
End If
